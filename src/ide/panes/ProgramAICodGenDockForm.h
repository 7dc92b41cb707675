#pragma once

#include "ui/Form.h"

#include <QIcon>
#include <QWidget>
#include <functional>

class QAction;
class QComboBox;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class QsciScintilla;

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
class TCodeEditorForm;
class THighlightersModule;
enum class THighlighterLanguage;

// The docked pane that asks the chosen AI tool for a piece of code and streams the answer into a read-only editor.
// Every request stands alone; while one runs, Generate stops it instead of starting another.
class TProgramAICodGenDockForm : public TForm<QWidget> {
  Q_OBJECT

public:
  // The tools objects and the highlighters belong to the main window and outlive the pane's requests.
  TProgramAICodGenDockForm(const TProgramConfig &config, ai::TOllamaAITools &ollamaAITools,
                           ai::TOpenAITools &openAITools, const THighlightersModule &highlighters,
                           TActionImages &images, QWidget *parent = nullptr);
  ~TProgramAICodGenDockForm() override;

  // The instruction every prompt is wrapped in.
  static QString WrappedPrompt(const QString &prompt);

protected:
  void showEvent(QShowEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void setupTopPanel(QWidget *topPanel, TActionImages &images);
  void SetupCodeEditor(QWidget *bottomPanel);
  void LoadAIToolsComboBox();
  void CodeGenerationActionExecute();
  void RunOllama(const QString &prompt);
  void RunOpenAI(const QString &prompt);
  void OllamaEnded(const ai::TRequestEnd &end);
  void OpenAIEnded(const ai::TRequestEnd &end);
  void ShowRunning(bool running);
  void SelectHighlighterByPrompt();
  void SelectHighlighter(THighlighterLanguage language);
  void StripCodeFences();
  void AppendToEditor(const QString &piece);
  void FlushPendingText();
  void SetEditorText(const QString &text);
  void WriteToEditor(const std::function<void(QsciScintilla &editor)> &write);
  void ShowWarningLater(const QString &text);

  const TProgramConfig &FConfig;
  ai::TOllamaAITools &FOllamaAITools;
  ai::TOpenAITools &FOpenAITools;
  const THighlightersModule &FHighlighters;
  QIcon FGenerateIcon;
  QIcon FCancelIcon;
  QPlainTextEdit *FPromptMemo = nullptr;
  QPushButton *FGenerateCodeButton = nullptr;
  QComboBox *FAIToolComboBox = nullptr;
  QAction *FCodeGenerationAction = nullptr;
  TCodeEditorForm *FCodeGenerationEditorForm = nullptr;
  QTimer *FFlushTimer = nullptr;
  QString FPendingText; // arrived, not yet in the editor
  bool FFocusedOnce = false;
};

} // namespace vantorel::ide
