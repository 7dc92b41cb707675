#pragma once

#include "ui/Form.h"

#include <QIcon>
#include <QString>
#include <QWidget>

class QAction;
class QBoxLayout;
class QComboBox;
class QPlainTextEdit;
class QPushButton;

namespace vantorel {
class TProgramConfig;
}

namespace vantorel::ai {
class TOllamaAITools;
class TOpenAITools;
struct TRequestEnd;
} // namespace vantorel::ai

namespace vantorel::ide {

class TActionImages;

// What tells the two AI panes apart in their top panel: component names and texts.
struct TAIPromptPaneLook {
  const char *FormName; // the pane's object name
  const char *Prefix;   // of the panels, the labels, the memo and the action: "<Prefix>TopPanel"
  const char *ButtonName;
  const char *ComboBoxName;
  const char *Heading;
  const char *PromptHint; // the hint under the heading, one paragraph
  const char *ActionCaption;
  const char *ButtonCaption; // while no answer runs
  const char *HelpAnchor;    // the pane's topic in the help's index page
};

// The frame both AI panes share: a heading, the hint, the tool list and the run button with its action, and a prompt
// memo on a top panel, and a bottom panel for the answer. Layouts place them: the texts take the room the desktop's
// fonts need, at any width of the panel from its minimum up. Ctrl+Return in the memo runs the action; a blank prompt
// only takes the focus; the chosen tool decides which road the prompt takes.
class TAIPromptDockForm : public TForm<QWidget> {
  Q_OBJECT

public:
  // The tools objects belong to the main window and outlive the pane's requests.
  TAIPromptDockForm(const TAIPromptPaneLook &look, const QString &configuredTool, const TProgramConfig &config,
                    ai::TOllamaAITools &ollamaAITools, ai::TOpenAITools &openAITools, TActionImages &images,
                    QWidget *parent);

signals:
  // F1 in the pane: the help page and the anchor of the pane's topic in it.
  void HelpRequested(const QString &topic, const QString &anchor);

protected:
  // The prompt is the memo's trimmed text, never empty.
  virtual void RunOllama(const QString &prompt) = 0;
  virtual void RunOpenAI(const QString &prompt) = 0;
  // Asked before a prompt is sent; true when the press stopped an answer instead.
  virtual bool StopRunningAnswer() { return false; }

  // What a press of the button does.
  void ActionExecute();
  // While an answer runs the button shows Cancel with the cross, and the pane the wait cursor.
  void ShowAnswerRunning(bool running);
  // Shown from the event loop: the request reporting the fault finishes its end before a dialog waits for the user.
  void ShowWarningLater(const QString &text);
  // The same for a fault text, which is empty when there is nothing to say.
  void ShowFaultLater(const QString &fault);
  // What the user is told about how a request of either road ended; empty when it completed or was stopped.
  static QString OllamaFaultText(const ai::TRequestEnd &end);
  static QString OpenAIFaultText(const ai::TRequestEnd &end);

  const TProgramConfig &Config() const { return FConfig; }
  ai::TOllamaAITools &OllamaAITools() const { return FOllamaAITools; }
  ai::TOpenAITools &OpenAITools() const { return FOpenAITools; }
  QPlainTextEdit *PromptMemo() const { return FPromptMemo; }
  QAction *Action() const { return FAction; }
  QWidget *TopPanel() const { return FTopPanel; }
  QWidget *BottomPanel() const { return FBottomPanel; }
  // The row of the tool list and the run button; a pane may add its own controls after them.
  QBoxLayout *ToolRow() const { return FToolRow; }

  void showEvent(QShowEvent *event) override;
  bool event(QEvent *event) override;
  void keyReleaseEvent(QKeyEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void setupTopPanel(TActionImages &images);
  void LoadAIToolsComboBox(const QString &configuredTool);

  const TAIPromptPaneLook &FLook;
  const TProgramConfig &FConfig;
  ai::TOllamaAITools &FOllamaAITools;
  ai::TOpenAITools &FOpenAITools;
  QIcon FRunIcon;
  QIcon FCancelIcon;
  QPlainTextEdit *FPromptMemo = nullptr;
  QPushButton *FButton = nullptr;
  QComboBox *FAIToolComboBox = nullptr;
  QAction *FAction = nullptr;
  QWidget *FTopPanel = nullptr;
  QWidget *FBottomPanel = nullptr;
  QBoxLayout *FToolRow = nullptr;
  bool FFocusedOnce = false;
};

} // namespace vantorel::ide
