/*
 * Makes the about pane, which serves the installation's pages from the about index and answers
 * each page hello with the version, release date, theme and operating system.
 */
#include "ide/panes/ProgramAboutDockForm.h"

#include "ide/panes/PageFacts.h"
#include "shared/core/ProgramPaths.h"
#include "shared/i18n/I18nModule.h"

namespace vantorel::ide {

TProgramAboutDockForm::TProgramAboutDockForm(IBrowserForm *browserForm, TActionImages &images,
                                             const TProgramConfig &config, QWidget *parent)
    : TProgramPageDockForm(browserForm, images, TI18nModule::Tr(QStringLiteral("Go to the about page")), parent) {
  // This runs in this class's constructor body, so the start page it sets comes from this class's
  // HomePage override.
  ServeInstallationPages();
  // The system's description is read anew for each request.
  AnswerHello([&config] {
    return TPageFacts::Result({TPageFacts::Version(), TPageFacts::ReleaseDate(config), TPageFacts::DarkTheme(config),
                               TPageFacts::OperatingSystem(TPageFacts::SystemName())});
  });
}

QString TProgramAboutDockForm::HomePage() const { return InstallationAddress(TProgramPaths::GetAboutIndexHtml()); }

} // namespace vantorel::ide
