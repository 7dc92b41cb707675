#include "shared/i18n/FlagImageList.h"

#include "shared/core/ProgramPaths.h"

#include <QFileInfo>

#include <algorithm>

namespace vantorel {

QString TFlagImageList::FlagFilePath(const QString &culture) const {
  const QString region = culture.section(QLatin1Char('-'), 1, 1).toLower();
  // Only letters: a culture name from the configuration never reaches outside the folder.
  if (region.isEmpty() || !std::all_of(region.cbegin(), region.cend(), [](QChar c) { return c >= u'a' && c <= u'z'; }))
    return {};
  const QString path =
      TProgramPaths::GetProgramDirPath() + QStringLiteral("Images/Flags/") + region + QStringLiteral(".png");
  return QFileInfo(path).isFile() ? path : QString();
}

} // namespace vantorel
