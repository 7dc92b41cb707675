// The IDE.
#include "ide/app/MainForm.h"
#include "ide/app/ProgramHint.h"
#include "ide/app/SingleInstance.h"
#include "ide/services/ExitStart.h"
#include "ide/services/ExtensionAssociation.h"
#include "platform/Utf8Locale.h"
#include "runtime/host/BrowserModule.h"
#include "shared/config/ProgramConfig.h"
#include "shared/core/ProgramExit.h"
#include "shared/core/Product.h"
#include "shared/core/ProgramPaths.h"
#include "shared/i18n/I18nModule.h"
#include "shared/i18n/MessageDialog.h"
#include "ui/GraphicalSession.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <cstdio>
#include <exception>

using namespace vantorel;
using namespace vantorel::ide;

namespace {

// The engine's browser process gets what the IDE's panes need; the same-origin rule stays on.
const QString BrowserArguments = QStringLiteral("--disable-logging --autoplay-policy=no-user-gesture-required");

// Before the configuration exists, so not translated.
void ShowError(const QString &caption, const QString &text) {
  TMessageDialog::Execute({.Text = text, .Type = TMsgDlgType::Error, .Caption = caption});
}

// With VANTOREL_STARTUP_TRACE set, the moment the event loop runs with the main window shown goes to standard
// error, so that start-up can be timed from outside.
void TraceWindowShown() {
  if (!qEnvironmentVariableIsSet("VANTOREL_STARTUP_TRACE"))
    return;
  QTimer::singleShot(0, [] {
    std::fprintf(stderr, "vantorel-startup window-shown %lld\n", QDateTime::currentMSecsSinceEpoch());
    std::fflush(stderr);
  });
}

QStringList ArgumentsOf(int argc, char **argv) {
  QStringList arguments;
  for (int i = 1; i < argc; ++i)
    arguments << QString::fromLocal8Bit(argv[i]);
  return arguments;
}

int RunFirstInstance(const QStringList &arguments, const TBrowserModule &browserModule);

int Run(int &argc, char **argv) {
  // Without a display the toolkit would abort the IDE before it could say why, and before anything is written.
  if (!TGraphicalSession::Available()) {
    ShowError(QStringLiteral("Fatal error"), TGraphicalSession::MissingText());
    return 1;
  }
  const QStringList arguments = ArgumentsOf(argc, argv);
  // The browser-host module links the web engine: loading it is the check that the engine is installed, and the
  // engine's settings must precede the application object.
  const QString programDir = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath() + QLatin1Char('/');
  TBrowserModule browserModule;
  const bool loaded = browserModule.Load(programDir + QStringLiteral("Binaries/Win64/WebView2Loader.dll"));
  if (loaded && !browserModule.Prepare({TProgramPaths::GetLocalAppDataDirPathForEdgeWebView(), BrowserArguments}))
    qWarning("The web engine cannot start: %s", qUtf8Printable(browserModule.ErrorText()));
  QApplication application(argc, argv);
  if (!loaded) {
    qWarning("The browser-host module cannot be loaded: %s", qUtf8Printable(browserModule.ErrorText()));
    ShowError(QStringLiteral("Fatal error"), QStringLiteral("%1 cannot continue because the Edge WebView2 runtime is "
                                                            "missing. Please, reinstall the product!")
                                                 .arg(TProduct::FullName()));
    return 1;
  }

  const int exitCode = RunFirstInstance(arguments, browserModule);
  // Only now, with the configuration saved and the instance lock left, may another program of ours start.
  TExitStart::StartRequested();
  return exitCode;
}

int RunFirstInstance(const QStringList &arguments, const TBrowserModule &browserModule) {
  // A later start hands its arguments over before it has a configuration, which would save over the running one's.
  TSingleInstance instance;
  switch (instance.Start(TSingleInstance::AbsoluteArguments(arguments, QDir::currentPath()))) {
  case TSingleInstance::TStart::HandedOver: return 0;
  case TSingleInstance::TStart::Failed:
    std::fprintf(stderr, "Another %s is running but does not answer.\n", qUtf8Printable(TProduct::FullName()));
    return 1;
  case TSingleInstance::TStart::Alone:
    std::fprintf(stderr,
                 "No folder only this user can reach holds the single-instance socket: this %s runs on its "
                 "own, and later starts do not hand their projects to it.\n",
                 qUtf8Printable(TProduct::FullName()));
    break;
  case TSingleInstance::TStart::First: break;
  }

  TProgramConfig config;
  TI18nModule i18n(config);
  if (!config.LoadWarning().isEmpty())
    i18n.ShowWarning(config.LoadWarning());
  TProgramHint hint(config.GUI);
  hint.Install();
  TExtensionAssociation::AssociateFileExt(false);
  const TBrowserForms browserForms{
      [&browserModule](QWidget *parent) { return browserModule.CreateBrowserForm(parent); },
      [&browserModule](QWidget *parent) { return browserModule.CreateDesignBrowserForm(parent); },
      [&browserModule](QWidget &window) { browserModule.PrepareWindow(window); }};
  TMainForm form(config, arguments, browserForms);
  QObject::connect(&instance, &TSingleInstance::CommandLineReceived, &form, &TMainForm::CmdLineReceived);
  form.show();
  TraceWindowShown();
  return QApplication::exec();
}

} // namespace

int main(int argc, char **argv) {
  platform::ChooseUtf8Locale();
  try {
    return Run(argc, argv);
  } catch (const TProgramExit &exit) {
    return exit.ExitCode;
  } catch (const TProgramConfigError &error) {
    ShowError(TProduct::FullName(), error.Message);
  } catch (const std::exception &error) {
    std::fprintf(stderr, "%s\n", error.what());
  }
  return 1;
}
