#include "cli/MainModule.h"
#include "platform/Utf8Locale.h"
#include "shared/i18n/I18nModule.h"
#include "shared/config/ProgramConfig.h"
#include "shared/core/ProgramExit.h"

#include <QApplication>
#include <cstdio>
#include <exception>
#include <memory>
#include <vector>

using namespace vantorel;

namespace {

// The platforms to try in turn: the one asked for, else the session's; then offscreen, so that a display that
// cannot be opened (a stale DISPLAY in a remote shell) makes a run without a display instead of an abort.
QByteArray PlatformList() {
  QByteArray platforms = qgetenv("QT_QPA_PLATFORM");
  if (platforms.isEmpty()) {
    QByteArrayList session;
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
      session << "wayland";
    if (!qEnvironmentVariableIsEmpty("DISPLAY"))
      session << "xcb";
    platforms = session.join(';');
  }
  return platforms + ";offscreen";
}

// A widget application only where a platform is there to show its boxes; a console run without a display
// stays a plain console program and writes its messages to standard error.
std::unique_ptr<QCoreApplication> CreateApplication(int &argc, char **argv) {
  const bool platform = !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
                        !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
  if (!platform)
    return std::make_unique<QCoreApplication>(argc, argv);
  // Given as an option rather than through the environment, so that the programs a build starts (the icon
  // and signing tools) keep the environment as it was. The application keeps the arguments to its end.
  static QByteArray option = "-platform";
  static QByteArray platforms = PlatformList();
  static std::vector<char *> arguments;
  arguments.assign(argv, argv + argc);
  arguments.insert(arguments.begin() + 1, {option.data(), platforms.data()});
  arguments.push_back(nullptr);
  static int count = argc + 2;
  return std::make_unique<QApplication>(count, arguments.data());
}

void ReportError(const QString &text) {
  std::fprintf(stderr, "%s\n", qUtf8Printable(text));
  std::fflush(stderr);
}

} // namespace

int main(int argc, char **argv) {
  platform::ChooseUtf8Locale();
  const std::unique_ptr<QCoreApplication> application = CreateApplication(argc, argv);
  // The configuration is created first and destroyed (saved) last, whichever way the run ends.
  try {
    TProgramConfig config;
    TI18nModule i18n(config);
    if (!config.LoadWarning().isEmpty())
      i18n.ShowWarning(config.LoadWarning());
    cli::TMainModule module(
        QCoreApplication::arguments(),
        {config.SigningTools.SigningTools, [&i18n](const QString &english) { return i18n.Translate(english); }});
    return module.Init();
  } catch (const TProgramExit &exit) {
    return exit.ExitCode;
  } catch (const TProgramConfigError &error) {
    ReportError(error.Message);
  } catch (const std::exception &error) {
    ReportError(QString::fromUtf8(error.what()));
  }
  return 1;
}
