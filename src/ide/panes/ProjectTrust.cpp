/*
 * Trust checks a folder with the trusted-projects configuration first, then tests whether the
 * folder's canonical form lies under the installed samples folder. Trust stores a folder in the
 * configuration and emits FolderTrusted only if the configuration then reports it as trusted.
 */
#include "ide/panes/ProjectTrust.h"

#include "shared/config/TrustedProjectsConfig.h"
#include "shared/core/ProgramPaths.h"

namespace vantorel::ide {

TProjectTrust::TProjectTrust(TTrustedProjectsConfig &trusted, const QString &installedSamples) : FTrusted(trusted) {
  const QString samples = TTrustedProjectsConfig::CanonicalFolder(installedSamples);
  // A samples folder with no canonical form leaves FInstalledSamples empty, so no folder counts as
  // a sample.
  if (!samples.isEmpty())
    FInstalledSamples = samples + QLatin1Char('/');
}

TProjectTrust::TProjectTrust(TTrustedProjectsConfig &trusted)
    : TProjectTrust(trusted, TProgramPaths::GetDefaultAppSamplesDirPath()) {}

bool TProjectTrust::IsTrusted(const QString &folder) const {
  if (FTrusted.IsTrusted(folder))
    return true;
  // Below the folder, compared with its "/": "Samples-evil" is no sample.
  return !FInstalledSamples.isEmpty() && TTrustedProjectsConfig::CanonicalFolder(folder).startsWith(FInstalledSamples);
}

void TProjectTrust::Trust(const QString &folder) {
  FTrusted.Trust(folder);
  if (FTrusted.IsTrusted(folder))
    emit FolderTrusted(folder);
}

} // namespace vantorel::ide
