/*
 * Makes the welcome pane, which serves the installation's pages from the welcome index and answers
 * each page hello with the version, theme and run count read from the configuration at that
 * moment.
 */
#include "ide/panes/ProgramWelcomeDockForm.h"

#include "ide/panes/PageFacts.h"
#include "shared/core/ProgramPaths.h"
#include "shared/i18n/I18nModule.h"

namespace vantorel::ide {

TProgramWelcomeDockForm::TProgramWelcomeDockForm(IBrowserForm *browserForm, TActionImages &images,
                                                 const TProgramConfig &config, QWidget *parent)
    : TProgramPageDockForm(browserForm, images, TI18nModule::Tr(QStringLiteral("Go to the welcome page")), parent) {
  ServeInstallationPages();
  // config is captured by reference, so it must outlive the pane.
  AnswerHello([&config] {
    return TPageFacts::Result({TPageFacts::Version(), TPageFacts::DarkTheme(config), TPageFacts::ExecCount(config)});
  });
}

QString TProgramWelcomeDockForm::HomePage() const { return InstallationAddress(TProgramPaths::GetWelcomeIndexHtml()); }

} // namespace vantorel::ide
