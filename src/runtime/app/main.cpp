// The runtime stub: every compiled app is this program with its app archive appended.
#include "platform/Utf8Locale.h"
#include "runtime/host/BrowserModule.h"
#include "runtime/app/DesktopStartupServices.h"
#include "runtime/app/ExeZipLoader.h"
#include "runtime/app/MainForm.h"
#include "shared/core/ProgramExit.h"

#include <QApplication>
#include <QDateTime>
#include <QFileInfo>
#include <cstdio>

using namespace vantorel;
using namespace vantorel::runtime;

namespace {

QStringList ArgumentsOf(int argc, char **argv) {
  QStringList arguments;
  for (int i = 1; i < argc; ++i)
    arguments << QString::fromLocal8Bit(argv[i]);
  return arguments;
}

// With VANTOREL_STARTUP_TRACE set, the moment the start page has loaded goes to standard error, so that start-up
// can be timed from outside.
void TraceStartPageLoaded(TMainForm &form) {
  if (!qEnvironmentVariableIsSet("VANTOREL_STARTUP_TRACE"))
    return;
  QObject::connect(
      &form, &TMainForm::NavigationCompleted, &form,
      [&form](bool ok) {
        std::fprintf(stderr, "vantorel-startup load-finished %lld %s %s\n", QDateTime::currentMSecsSinceEpoch(),
                     ok ? "ok" : "failed", qUtf8Printable(form.StartPageURL()));
        std::fflush(stderr);
      },
      Qt::SingleShotConnection);
}

int Run(int argc, char **argv) {
  const QString programPath = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
  // The command line is the app's, every argument of it: the toolkit, and the web engine that reads the
  // application's arguments, get the program's name alone, so "-style", "-reverse" or an engine switch given to the
  // app (or passed as a new window's address) changes nothing of theirs. Both live as long as the application.
  int toolkitArgc = 1;
  char *toolkitArgv[] = {argv[0], nullptr};
  TDesktopStartupServices services(toolkitArgc, toolkitArgv, programPath);
  TExeZipLoader loader(services, TExeZipLoader::TTarget{VANTOREL_RUNTIME_WIN64}, programPath, ArgumentsOf(argc, argv));
  loader.LoadExeZip();

  TMainForm form(loader, [&loader](QWidget *parent) { return loader.BrowserModule().CreateBrowserForm(parent); });
  TraceStartPageLoaded(form);
  form.show();
  QApplication::exec();
  return 0;
}

} // namespace

int main(int argc, char **argv) {
  platform::ChooseUtf8Locale();
  try {
    return Run(argc, argv);
  } catch (const TProgramExit &exit) {
    return exit.ExitCode;
  }
}
