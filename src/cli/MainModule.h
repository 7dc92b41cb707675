#pragma once

#include "shared/compiler/CompilerModule.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace vantorel {

class TRequisitesModule;

namespace cli {

// The command-line compiler: checks the installation, prints its banner, compiles the project file named
// by the first argument and prints every status as a timed line, then the outcome and the elapsed time.
class TMainModule {
public:
  // Runs the installation check; a failed check ends the program with exit code 1 (TProgramExit). The build is
  // given compilerContext: the signing tools and the language of the program's settings.
  TMainModule(QStringList arguments, TCompilerContext compilerContext);
  ~TMainModule();

  // The whole run; returns the exit code.
  int Init();

  // The debug switch: "/debug" or "-debug" in any letter case, anywhere after the program name.
  static bool HasDebugSwitch(const QStringList &arguments);

private:
  void RequisitesError(TRequisitesModule &sender);
  void CompilerModuleCompilerError(TCompilerModule &sender, const QString &errorMsg);
  void CompilerModuleCompilerStatus(TCompilerModule &sender, const QString &msg, bool &cancel);
  void ShowHeader();
  void ShowUsage();
  void ShowFooter();
  void WriteLine(const QString &text);
  void WriteTimedLine(const QString &text);

  QStringList FArguments;
  TCompilerContext FCompilerContext;
  std::unique_ptr<TRequisitesModule> FRequisitesModule;
};

} // namespace cli
} // namespace vantorel
