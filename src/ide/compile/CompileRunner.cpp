#include "ide/compile/CompileRunner.h"

#include "ide/compile/AppCompileProgressForm.h"
#include "ide/compile/Clock.h"
#include "ide/compile/ProgramMessagesDockForm.h"
#include "shared/compiler/CompilerModule.h"
#include "shared/config/ProgramConfigParts.h"
#include "shared/core/StrUtils.h"
#include "shared/i18n/I18nModule.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QThread>
#include <memory>

namespace vantorel::ide {

namespace {

QString Format(const char *format, const QString &value) { return TStrUtils::FormatStr(Tr(format), value); }

} // namespace

TCompileRunner::TCompileRunner(TProgramMessagesDockForm &Messages, QWidget &MainWindow,
                               const TSigningToolsConfig &SigningTools, TCompilerContext::TTranslator Translator,
                               QObject *parent)
    : QObject(parent), FMessages(Messages), FMainWindow(MainWindow), FSigningTools(SigningTools),
      FTranslator(std::move(Translator)) {
  FCompilerTimer.setInterval(int(ProgressDelayMs));
  connect(&FCompilerTimer, &QTimer::timeout, this, [this] { CompilerTimerTimer(); });
}

bool TCompileRunner::CompileCurrentApp(QString FilePath, QString AppName) {
  if (FIsCompiling)
    return false;
  FIsCompiling = true;
  FCancelRequested = false;
  emit MessagesWanted();
  FMessages.ResetCompilation();
  QCoreApplication::processEvents();

  // Made here, on the window's thread, so that it takes the settings as they are now.
  TCompilerModule compiler({FSigningTools.SigningTools, FTranslator});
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
  // The form notes the click first; the build learns it at its next status.
  connect(FProgressForm->CancelButton(), &QPushButton::clicked, this, [this] { FCancelRequested = true; });
  // A cancel asked for before the window existed.
  if (FCancelRequested)
    Cancel();
  FStart = TClock::Current().Now();
  FCompilerTimer.start();
  FMessages.Compiler(Format("Compile starts at %s", TClock::TimeText(FStart)));

  // No exception leaves the build's thread: a fault comes back as its text.
  QString fault;
  bool ended = false;
  const std::unique_ptr<QThread> build(QThread::create([&compiler, &fault, FilePath] {
    try {
      compiler.CompileFromFile(FilePath);
    } catch (const std::exception &error) {
      fault = QString::fromStdString(error.what());
    }
  }));
  // Queued behind the build's last status, so every status is shown before the result lines.
  connect(build.get(), &QThread::finished, this, [&ended] { ended = true; });
  build->start();
  while (!ended)
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  build->wait();
  ShowQueued();

  bool success = false;
  if (fault.isNull()) {
    const qint64 elapsed = FStart.msecsTo(TClock::Current().Now());
    success = compiler.Success();
    FMessages.Compiler(success                ? Tr("Build success.")
                       : compiler.Cancelled() ? Tr("Build cancelled.")
                                              : Tr("Build failed."));
    FMessages.Compiler(Format("Elapsed time: %s", TStrUtils::FormatElapsed(elapsed)));
  }

  FIsCompiling = false;
  FCompilerTimer.stop();
  // A click on the window may still be queued.
  FProgressForm->hide();
  FProgressForm->deleteLater();
  FProgressForm = nullptr;
  if (!fault.isNull())
    ShowFault(fault);
  return success;
}

void TCompileRunner::Cancel() {
  FCancelRequested = true;
  if (FProgressForm && !FProgressForm->Cancelled())
    FProgressForm->CancelButton()->click();
}

void TCompileRunner::CompilerError(TCompilerModule & /*Sender*/, const QString &ErrorMsg) {
  Queue(TQueued::Error, ErrorMsg);
}

void TCompileRunner::CompilerStatus(TCompilerModule & /*Sender*/, const QString &Msg, bool &Cancel) {
  Cancel = FCancelRequested;
  Queue(TQueued::Status, Msg);
}

// A status for the progress window only.
void TCompileRunner::CompilerStatusEx(TCompilerModule & /*Sender*/, const QString &Msg, bool &Cancel) {
  Cancel = FCancelRequested;
  Queue(TQueued::StatusEx, Msg);
}

void TCompileRunner::Queue(TQueued::TKind Kind, const QString &Text) {
  const QMutexLocker lock(&FQueueMutex);
  // The window is woken once for all that comes before it takes the texts.
  if (FQueue.isEmpty())
    QMetaObject::invokeMethod(this, [this] { ShowQueued(); }, Qt::QueuedConnection);
  FQueue.append({Kind, Text});
}

// Once cancelled, the statuses still on their way are shown nowhere; errors are.
void TCompileRunner::ShowQueued() {
  QList<TQueued> queued;
  {
    const QMutexLocker lock(&FQueueMutex);
    queued.swap(FQueue);
  }
  // A wake-up whose texts were taken already.
  if (queued.isEmpty())
    return;
  CompilerTimerTimer();
  QString latest;
  for (const TQueued &item : std::as_const(queued)) {
    if (item.Kind == TQueued::Error) {
      FMessages.Error(Format("Error: %s", item.Text));
    } else if (!FProgressForm->Cancelled()) {
      latest = item.Text;
      if (item.Kind == TQueued::Status)
        FMessages.Compiler(item.Text);
    }
  }
  if (!latest.isNull())
    FProgressForm->ShowProgress(latest);
}

// The progress window comes up once the build has run for a moment, at a status or at the timer's tick, whichever
// comes first: a build held by one long step shows it too.
void TCompileRunner::CompilerTimerTimer() {
  if (!FCompilerTimer.isActive() || FStart.msecsTo(TClock::Current().Now()) < ProgressDelayMs)
    return;
  FCompilerTimer.stop();
  FProgressForm->show();
  emit ProgressShown(FProgressForm);
}

void TCompileRunner::ShowFault(const QString &Text) {
  if (I18nModule != nullptr)
    I18nModule->ShowError(Text);
}

} // namespace vantorel::ide
