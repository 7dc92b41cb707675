#include "ide/services/DesktopOpen.h"

#include "shared/core/StrUtils.h"
#include "shared/core/SysUtils.h"
#include "shared/i18n/I18nModule.h"

#include <QDir>
#include <QFileInfo>

namespace vantorel::ide {

namespace {

// What the user is told when the path did not open.
QString FailureText(const QString &path, bool hasInstead) {
  const QString shown = QDir::toNativeSeparators(path);
  const QString reason = QFileInfo::exists(path)
                             ? Tr("The desktop could not open \"%s\": no program of the desktop opens it.")
                             : Tr("\"%s\" does not exist.");
  QString text = TStrUtils::FormatStr(reason, shown);
  if (hasInstead)
    text += QStringLiteral("\n\n") + Tr("It is shown in the program's own Open dialog instead.");
  return text;
}

} // namespace

void TDesktopOpen::OpenPath(const QString &path, QObject *context, std::function<void()> instead) {
  // What the user reads is in their language, so it is worded here rather than taken from the English reason.
  TSysUtils::ShellOpen(path, context, [path, instead = std::move(instead)](const auto &opened) {
    if (opened)
      return;
    if (I18nModule)
      I18nModule->ShowError(FailureText(path, bool(instead)));
    if (instead)
      instead();
  });
}

} // namespace vantorel::ide
