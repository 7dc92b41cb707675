#pragma once

#include <QDateTime>
#include <QObject>
#include <QPointer>

namespace vantorel {
class TCompilerModule;
}

namespace vantorel::ide {

class TAppCompileProgressForm;
class TProgramMessagesDockForm;

// Builds the current project inside the IDE: its lines go to the messages pane, and a build that runs longer
// than a moment shows a progress window whose Cancel stops it. The build holds the thread and lets the window
// work at each of its steps.
class TCompileRunner : public QObject {
  Q_OBJECT

public:
  // The pane and the main window outlive the runner.
  TCompileRunner(TProgramMessagesDockForm &Messages, QWidget &MainWindow, QObject *parent = nullptr);

  // Builds the project file as it is on disk. True on success; false at once while another build runs. The
  // texts are kept: the project they come from may close while the build runs.
  bool CompileCurrentApp(QString FilePath, QString AppName);
  bool IsCompiling() const { return FIsCompiling; }

  // How long a build runs before its progress window shows.
  static constexpr qint64 ProgressDelayMs = 100;

signals:
  // A build starts: the messages pane is to be shown.
  void MessagesWanted();
  void ProgressShown(vantorel::ide::TAppCompileProgressForm *Form);

private:
  void CompilerError(TCompilerModule &Sender, const QString &ErrorMsg);
  void CompilerStatus(TCompilerModule &Sender, const QString &Msg, bool &Cancel);
  void CompilerStatusEx(TCompilerModule &Sender, const QString &Msg, bool &Cancel);
  void ShowProgressWhenDue();
  void ShowFault(const QString &Text);

  TProgramMessagesDockForm &FMessages;
  QWidget &FMainWindow;
  bool FIsCompiling = false;
  QDateTime FStart;
  QPointer<TAppCompileProgressForm> FProgressForm;
  bool FProgressShown = false;
};

} // namespace vantorel::ide
