#include "cli/MainModule.h"
#include "shared/I18nModule.h"
#include "shared/ProgramConfig.h"
#include "shared/ProgramExit.h"

#include <QApplication>
#include <cstdio>
#include <exception>
#include <memory>

using namespace vantorel;

namespace {

// A widget application only where a platform is there to show its boxes; a console run without a display
// stays a plain console program and writes its messages to standard error.
std::unique_ptr<QCoreApplication> CreateApplication(int &argc, char **argv) {
  const bool platform = !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
                        !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
  if (platform)
    return std::make_unique<QApplication>(argc, argv);
  return std::make_unique<QCoreApplication>(argc, argv);
}

void ReportError(const QString &text) {
  std::fprintf(stderr, "%s\n", qUtf8Printable(text));
  std::fflush(stderr);
}

} // namespace

int main(int argc, char **argv) {
  const std::unique_ptr<QCoreApplication> application = CreateApplication(argc, argv);
  // The configuration is created first and destroyed (saved) last, whichever way the run ends.
  try {
    TProgramConfig config;
    TI18nModule i18n(config);
    if (!config.LoadWarning().isEmpty())
      i18n.ShowWarning(config.LoadWarning());
    cli::TMainModule module(QCoreApplication::arguments());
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
