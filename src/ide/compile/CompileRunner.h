#pragma once

#include "shared/compiler/CompilerModule.h"

#include <QDateTime>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <atomic>

namespace vantorel {
class TSigningToolsConfig;
}

namespace vantorel::ide {

class TAppCompileProgressForm;
class TProgramMessagesDockForm;

// Builds the current project inside the IDE: its lines go to the messages pane, and a build that runs longer
// than a moment shows a progress window whose Cancel stops it. The build runs on a thread of its own and queues its
// statuses to the window, which keeps working meanwhile; the call returns when the build has ended.
class TCompileRunner : public QObject {
  Q_OBJECT

public:
  // The pane, the main window and the configured signing tools outlive the runner. Each build takes the signing
  // tools as they are when it starts, and its texts go through Translator.
  TCompileRunner(TProgramMessagesDockForm &Messages, QWidget &MainWindow, const TSigningToolsConfig &SigningTools,
                 TCompilerContext::TTranslator Translator, QObject *parent = nullptr);

  // Builds the project file as it is on disk. True on success; false at once while another build runs. The
  // texts are kept: the project they come from may close while the build runs.
  bool CompileCurrentApp(QString FilePath, QString AppName);
  bool IsCompiling() const { return FIsCompiling; }
  // Cancels the running build as its Cancel button does; CompileCurrentApp returns once it has cleaned up.
  void Cancel();

  // How long a build runs before its progress window shows.
  static constexpr qint64 ProgressDelayMs = 100;

signals:
  // A build starts: the messages pane is to be shown.
  void MessagesWanted();
  void ProgressShown(vantorel::ide::TAppCompileProgressForm *Form);

private:
  // The compiler's events, raised on the build's thread: they pass the texts on to the window and answer with the
  // cancel asked for there.
  void CompilerError(TCompilerModule &Sender, const QString &ErrorMsg);
  void CompilerStatus(TCompilerModule &Sender, const QString &Msg, bool &Cancel);
  void CompilerStatusEx(TCompilerModule &Sender, const QString &Msg, bool &Cancel);
  // The texts of the build on their way to the window, in order.
  struct TQueued {
    enum TKind { Status, StatusEx, Error } Kind;
    QString Text;
  };
  void Queue(TQueued::TKind Kind, const QString &Text);
  // On the window's thread.
  void ShowQueued();
  void CompilerTimerTimer();
  void ShowFault(const QString &Text);

  TProgramMessagesDockForm &FMessages;
  QWidget &FMainWindow;
  const TSigningToolsConfig &FSigningTools;
  const TCompilerContext::TTranslator FTranslator;
  bool FIsCompiling = false;
  QDateTime FStart;
  QPointer<TAppCompileProgressForm> FProgressForm;
  QTimer FCompilerTimer;
  // Set by the Cancel button, read by the build at its next status.
  std::atomic<bool> FCancelRequested = false;
  // Filled by the build; the window takes all there is at once, so that a quick run of statuses costs it one turn
  // and the progress label one change.
  QMutex FQueueMutex;
  QList<TQueued> FQueue;
};

} // namespace vantorel::ide
