#pragma once

#include "ide/panes/AIPromptDockForm.h"

#include <functional>

class QsciScintilla;

namespace vantorel::ai {
struct TRequestEnd;
} // namespace vantorel::ai

namespace vantorel::ide {

class TCodeEditorForm;
class TPendingPieces;
class THighlightersModule;
enum class THighlighterLanguage;

// The docked pane that asks the chosen AI tool for a piece of code and streams the answer into a read-only editor.
// Every request stands alone; while one runs, Generate stops it instead of starting another.
class TProgramAICodGenDockForm : public TAIPromptDockForm {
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
  void RunOllama(const QString &prompt) override;
  void RunOpenAI(const QString &prompt) override;
  bool StopRunningAnswer() override;

private:
  void setupSampleLabel();
  void setupCodeEditor();
  void OllamaEnded(const ai::TRequestEnd &end);
  void OpenAIEnded(const ai::TRequestEnd &end);
  void ShowRunning(bool running);
  void SelectHighlighterByPrompt();
  void SelectHighlighter(THighlighterLanguage language);
  void StripCodeFences();
  void AppendToEditor(const QString &text);
  void SetEditorText(const QString &text);
  void WriteToEditor(const std::function<void(QsciScintilla &editor)> &write);

  const THighlightersModule &FHighlighters;
  TCodeEditorForm *FCodeGenerationEditorForm = nullptr;
  TPendingPieces *FPendingPieces = nullptr;
};

} // namespace vantorel::ide
