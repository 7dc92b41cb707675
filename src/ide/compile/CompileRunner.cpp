#include "ide/compile/CompileRunner.h"

#include "ide/compile/AppCompileProgressForm.h"
#include "ide/compile/Clock.h"
#include "ide/compile/ProgramMessagesDockForm.h"
#include "shared/compiler/CompilerModule.h"
#include "shared/core/StrUtils.h"
#include "shared/i18n/I18nModule.h"

#include <QCoreApplication>

namespace vantorel::ide {

namespace {

QString Tr(const char *text) {
  return TI18nModule::Tr(QString::fromUtf8(text));
}

QString Format(const char *format, const QString &value) {
  return TStrUtils::FormatStr(Tr(format), value);
}

} // namespace

TCompileRunner::TCompileRunner(TProgramMessagesDockForm &Messages, QWidget &MainWindow, QObject *parent)
    : QObject(parent), FMessages(Messages), FMainWindow(MainWindow) {}

bool TCompileRunner::CompileCurrentApp(QString FilePath, QString AppName) {
  if (FIsCompiling)
    return false;
  FIsCompiling = true;
  emit MessagesWanted();
  FMessages.ResetCompilation();
  QCoreApplication::processEvents();

  TCompilerModule compiler;
  compiler.OnCompilerError = [this](TCompilerModule &sender, const QString &errorMsg) {
    CompilerError(sender, errorMsg);
  };
  compiler.OnCompilerStatus = [this](TCompilerModule &sender, const QString &msg, bool &cancel) {
    CompilerStatus(sender, msg, cancel);
  };
  compiler.OnCompilerStatusEx = [this](TCompilerModule &sender, const QString &msg, bool &cancel) {
    CompilerStatusEx(sender, msg, cancel);
  };
  FProgressForm = new TAppCompileProgressForm(&FMainWindow);
  FProgressForm->setWindowTitle(Format("Compile %s", AppName));
  FProgressShown = false;
  FStart = TClock::Current().Now();
  FMessages.Compiler(Format("Compile starts at %s", TClock::TimeText(FStart)));

  bool success = false;
  QString fault;
  try {
    compiler.CompileFromFile(FilePath);
    const qint64 elapsed = FStart.msecsTo(TClock::Current().Now());
    success = compiler.Success();
    FMessages.Compiler(success                ? Tr("Build success.")
                       : compiler.Cancelled() ? Tr("Build cancelled.")
                                              : Tr("Build failed."));
    FMessages.Compiler(Format("Elapsed time: %s", TStrUtils::FormatElapsed(elapsed)));
  } catch (const std::exception &error) {
    fault = QString::fromStdString(error.what());
  }

  FIsCompiling = false;
  // A click on the window may still be queued.
  FProgressForm->hide();
  FProgressForm->deleteLater();
  FProgressForm = nullptr;
  if (!fault.isNull())
    ShowFault(fault);
  return success;
}

void TCompileRunner::CompilerError(TCompilerModule & /*Sender*/, const QString &ErrorMsg) {
  FMessages.Error(Format("Error: %s", ErrorMsg));
}

// Keeps the window alive while the build holds the thread; a Cancel clicked meanwhile reaches the build here.
void TCompileRunner::CompilerStatus(TCompilerModule &Sender, const QString &Msg, bool &Cancel) {
  CompilerStatusEx(Sender, Msg, Cancel);
  if (!Cancel)
    FMessages.Compiler(Msg);
}

// A status for the progress window only.
void TCompileRunner::CompilerStatusEx(TCompilerModule & /*Sender*/, const QString &Msg, bool &Cancel) {
  QCoreApplication::processEvents();
  ShowProgressWhenDue();
  Cancel = FProgressForm->Cancelled();
  if (!Cancel)
    FProgressForm->ShowProgress(Msg);
}

void TCompileRunner::ShowProgressWhenDue() {
  if (FProgressShown || FStart.msecsTo(TClock::Current().Now()) < ProgressDelayMs)
    return;
  FProgressShown = true;
  FProgressForm->show();
  emit ProgressShown(FProgressForm);
}

void TCompileRunner::ShowFault(const QString &Text) {
  if (I18nModule != nullptr)
    I18nModule->ShowError(Text);
}

} // namespace vantorel::ide
