/*
 * Makes the help pane, which serves the installation's help pages in the configured language and
 * answers a page hello with the theme only. TopicAddress builds an address from a language, a page
 * name and an anchor. An empty topic leads to the index page.
 */
#include "ide/panes/ProgramHelpDockForm.h"

#include "ide/panes/PageFacts.h"
#include "shared/config/ProgramConfig.h"
#include "shared/core/ProgramPaths.h"
#include "shared/i18n/I18nModule.h"

namespace vantorel::ide {

namespace {

const QString IndexPage = QStringLiteral("index.html");

} // namespace

TProgramHelpDockForm::TProgramHelpDockForm(IBrowserForm *browserForm, TActionImages &images,
                                           const TProgramConfig &config, QWidget *parent)
    : TProgramPageDockForm(browserForm, images, TI18nModule::Tr(QStringLiteral("Go to the help index")), parent),
      FConfig(config) {
  ServeInstallationPages();
  // FConfig is a reference, so each hello reports the theme as it is configured at that moment.
  AnswerHello([this] { return TPageFacts::Result({TPageFacts::DarkTheme(FConfig)}); });
}

QString TProgramHelpDockForm::HomePage() const { return TopicAddress(FConfig.GUI.Language, QString(), QString()); }

void TProgramHelpDockForm::ShowHelpTopic(const QString &topic, const QString &anchor) {
  ShowPage(TopicAddress(FConfig.GUI.Language, topic, anchor));
}

// The anchor is an address's fragment: it must not be escaped as a part of the file's name.
QString TProgramHelpDockForm::TopicAddress(const QString &language, const QString &topic, const QString &anchor) {
  // With no topic, any anchor given is dropped and the language's index page opens.
  if (topic.isEmpty())
    return InstallationAddress(TProgramPaths::GetProgramHelpFilePath(language, IndexPage));
  return InstallationAddress(TProgramPaths::GetProgramHelpFilePath(language, topic)) + anchor;
}

} // namespace vantorel::ide
