/*
 * Checks a fixed list of installation files in order and reports the first one that is not a
 * regular file. When all are present, it makes sure the user's samples folder exists, copying the
 * installation's samples folder the first time. CheckRequisites turns any missing part into an
 * OnRequisiteError event followed by exit code 1.
 */
#include "shared/compiler/RequisitesModule.h"

#include "shared/core/ProgramExit.h"
#include "shared/core/ProgramPaths.h"
#include "shared/core/SysUtils.h"

#include <QDir>
#include <QFileInfo>

namespace vantorel {

namespace {

// Removes the trailing "/" so that the copy makes the folder itself rather than a folder inside it.
QString WithoutTrailingSlash(const QString &dirPath) {
  return dirPath.endsWith(u'/') && dirPath.size() > 1 ? dirPath.chopped(1) : dirPath;
}

} // namespace

std::optional<QString> TRequisitesModule::FindMissingRequisite() {
  const QString files[] = {
      TProgramPaths::GetProgramCLIPath(),
      TProgramPaths::GetAppsDefaultIcoFilePath(),
      TProgramPaths::GetProjectsIconFilePath(),
      TProgramPaths::GetAppEdgeInstallerPath(),
      TProgramPaths::GetWebView2LoaderDllWin32Path(),
      TProgramPaths::GetWebView2LoaderDllWin64Path(),
      TProgramPaths::GetVantorelIconChangerExePath(),
      TProgramPaths::GetVantorelRuntimeDllWin32Path(),
      TProgramPaths::GetVantorelRuntimeDllWin64Path(),
      TProgramPaths::GetProgramI18nFile(),
  };
  for (const QString &file : files)
    if (!QFileInfo(file).isFile())
      return file;
  const QString userSamples = TProgramPaths::GetUserSamplesDirPath();
  // An existing samples folder is kept as it is and is never compared with the installation's.
  if (QFileInfo(userSamples).isDir())
    return std::nullopt;
  const bool copied = TSysUtils::CopyDirectory(WithoutTrailingSlash(TProgramPaths::GetDefaultAppSamplesDirPath()),
                                               WithoutTrailingSlash(userSamples));
  // The folder is checked again after the copy, so a copy that reports success but made no folder
  // still counts as missing.
  if (!copied || !QFileInfo(userSamples).isDir())
    return userSamples;
  return std::nullopt;
}

void TRequisitesModule::CheckRequisites() {
  if (!FindMissingRequisite())
    return;
  if (OnRequisiteError)
    OnRequisiteError(*this);
  throw TProgramExit{1};
}

} // namespace vantorel
