#include "shared/project/AppID.h"

#include "shared/core/StrUtils.h"

#include <QRegularExpression>

namespace vantorel {

std::optional<QString> TAppID::Refusal(const QString &appID) {
  if (appID.isEmpty())
    return QStringLiteral("The App ID cannot be an empty string.");
  // A NUL ends the name for the system; a line break would end its line in the app's settings.
  if (TStrUtils::HasControlChars(appID))
    return QStringLiteral("The App ID cannot hold a line break or another control character.");
  if (appID.toUtf8().size() > MaxBytes)
    return QStringLiteral("The App ID cannot be longer than %1 bytes in UTF-8.").arg(MaxBytes);
  if (appID.startsWith(u'/') || appID.startsWith(u'\\'))
    return QStringLiteral("The App ID cannot begin with \"/\" or \"\\\".");
  // Both separators count: a name made for the other platform must not climb out either.
  static const QRegularExpression separator(QStringLiteral("[/\\\\]"));
  const QStringList parts = appID.split(separator);
  if (parts.contains(QStringLiteral(".")) || parts.contains(QStringLiteral("..")))
    return QStringLiteral("The App ID cannot hold \".\" or \"..\" between its separators.");
  return std::nullopt;
}

} // namespace vantorel
