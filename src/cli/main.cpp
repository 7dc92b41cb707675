#include "cli/MainModule.h"
#include "shared/ProgramExit.h"

#include <QCoreApplication>
#include <cstdio>
#include <exception>

using namespace vantorel;

int main(int argc, char **argv) {
  QCoreApplication application(argc, argv);
  try {
    cli::TMainModule module(QCoreApplication::arguments());
    return module.Init();
  } catch (const TProgramExit &exit) {
    return exit.ExitCode;
  } catch (const std::exception &error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
}
