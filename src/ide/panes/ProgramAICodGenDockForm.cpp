/*
 * Runs the code generation pane: the user's prompt is wrapped in a fixed instruction and sent to
 * Ollama or OpenAI as a streamed request. The answer is appended to a code editor in batches
 * through TPendingPieces. Before each run the editor is emptied and a highlighter is picked from
 * words in the prompt. When the stream is done, the first fenced language found in the answer has
 * its fences stripped and picks the highlighter instead. ShowRunning makes the editor read-only
 * while an answer streams, and WriteToEditor lifts that only for the pane's own writes.
 */
#include "ide/panes/ProgramAICodGenDockForm.h"

#include "ai/clients/OllamaAITools.h"
#include "ai/clients/OpenAITools.h"
#include "ai/clients/UsAsciiText.h"
#include "ide/editor/CodeEditorForm.h"
#include "ide/editor/HighlightersModule.h"
#include "ide/panes/PendingPieces.h"
#include "shared/config/ProgramConfig.h"
#include "shared/core/StrUtils.h"
#include "shared/i18n/I18nModule.h"

#include <Qsci/qsciscintilla.h>
#include <QBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <array>
#include <limits>

namespace vantorel::ide {

namespace {

const QString Fence = QStringLiteral("```");

// Pairs a lowercase word with the highlighter it selects; each word is matched in prompts and
// after a fence in answers.
struct THighlighterWord {
  const char *Word;
  THighlighterLanguage Language;
};

// In this order: a later word found in a prompt wins, the first fence found in an answer wins.
constexpr std::array<THighlighterWord, 6> HighlighterWords{{
    {"javascript", THighlighterLanguage::JavaScript},
    {"php", THighlighterLanguage::PHP},
    {"css", THighlighterLanguage::CSS},
    {"html", THighlighterLanguage::HTML},
    {"json", THighlighterLanguage::JSON},
    {"xml", THighlighterLanguage::XML},
}};

// Only ASCII letters are lowered: a full Unicode lowering turns some other letters into ASCII ones.
QString AsciiLower(QString text) {
  // For example "PHP" becomes "php", while every letter outside A to Z is left unchanged.
  for (QChar &c : text)
    if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
      c = QChar(c.unicode() + ('a' - 'A'));
  return text;
}

const TAIPromptPaneLook CodeGenerationLook{"ProgramAICodGenDockForm",
                                           "CodeGeneration",
                                           "GenerateCodeButton",
                                           "AIToolCodeGenerationComboBox",
                                           "Code generation",
                                           "Ask for some piece of code below and press the "
                                           "Generate button or the CTRL + RETURN keys.",
                                           "Generate code",
                                           "Generate",
                                           "#ai-code-generation"};
} // namespace

TProgramAICodGenDockForm::TProgramAICodGenDockForm(const TProgramConfig &config, ai::TOllamaAITools &ollamaAITools,
                                                   ai::TOpenAITools &openAITools,
                                                   const THighlightersModule &highlighters, TActionImages &images,
                                                   QWidget *parent)
    : TAIPromptDockForm(CodeGenerationLook, config.AITools.CodeGenerationAITool, config, ollamaAITools, openAITools,
                        images, parent),
      FHighlighters(highlighters) {
  setupSampleLabel();
  setupCodeEditor();
  // ShowRunning(false) makes the editor writable with the normal cursor and puts the pane in its
  // idle state from the start.
  ShowRunning(false);
  // The pending pieces are created last, and their callback appends each batch of answer text to
  // the editor.
  FPendingPieces = new TPendingPieces([this](const QString &text) { AppendToEditor(text); }, this);
}

TProgramAICodGenDockForm::~TProgramAICodGenDockForm() {
  // A request still under way would report to a pane that is gone.
  if (OllamaAITools().CodeRequest().IsRunning())
    OllamaAITools().CodeRequest().Stop();
  if (OpenAITools().CodeIsRunning())
    OpenAITools().CodeRequest().Stop();
}

QString TProgramAICodGenDockForm::WrappedPrompt(const QString &prompt) {
  // %s takes the user's prompt, so the translated instruction reaches the model with the prompt at
  // its end.
  return TStrUtils::FormatStr(
      Tr("As a developer, I am asking for a specific piece of source code. Your response must be the specific source "
         "code that I asked for. You must respond with nothing else except the piece of source code that you "
         "considered the best for what I am asking for. I will appreciate it if you comment on the source code so I "
         "can understand it better. Here is what I asked for: %s"),
      prompt);
}

void TProgramAICodGenDockForm::setupSampleLabel() {
  // Activating the link only replaces the prompt box's text; nothing is sent.
  auto *sample = new QLabel(QStringLiteral("<a href=\"sample\">%1</a>").arg(Tr("Sample")), TopPanel());
  ToolRow()->addWidget(sample);
  sample->setObjectName(QStringLiteral("CodeGenerationSampleLabel"));
  sample->setToolTip(Tr("Press here to get a prompt sample"));
  connect(sample, &QLabel::linkActivated, this, [this] {
    PromptMemo()->setPlainText(
        Tr("I would like a JavaScript array called USStates that has the names of the US estates."));
  });
}

void TProgramAICodGenDockForm::setupCodeEditor() {
  auto *layout = new QVBoxLayout(BottomPanel());
  layout->setContentsMargins(10, 0, 10, 10);
  FCodeGenerationEditorForm = new TCodeEditorForm(BottomPanel());
  layout->addWidget(FCodeGenerationEditorForm);
  // LoadEditorConfig runs before the frame and wrap mode are set, so these two settings override
  // whatever it applies.
  FCodeGenerationEditorForm->LoadEditorConfig();
  QsciScintilla *editor = FCodeGenerationEditorForm->Editor();
  editor->setFrameShape(QFrame::Box);
  editor->setWrapMode(QsciScintilla::WrapWord);
  // JavaScript stays the highlighter until a prompt or an answer picks another.
  SelectHighlighter(THighlighterLanguage::JavaScript);
}

// A second answer, of either tool, would interleave with the first in the editor: the press stops the running one
// instead, whichever tool is chosen now.
bool TProgramAICodGenDockForm::StopRunningAnswer() {
  // Ollama is checked first, so if both tools were running, only Ollama's request would stop on
  // this press.
  if (OllamaAITools().CodeRequest().IsRunning()) {
    OllamaAITools().CodeRequest().Stop();
    return true;
  }
  if (OpenAITools().CodeIsRunning()) {
    // The cancel flag set before Stop is the one the chunk callback hands back as cancel.
    OpenAITools().SetCancelCode(true);
    OpenAITools().CodeRequest().Stop();
    return true;
  }
  return false;
}

void TProgramAICodGenDockForm::RunOllama(const QString &prompt) {
  ai::TChatRequest &request = OllamaAITools().CodeRequest();
  ShowRunning(true);
  // The editor is emptied before the highlighter is chosen and the request starts.
  SetEditorText({});
  // The highlighter follows the text in the prompt box as it reads now, not the wrapped prompt.
  SelectHighlighterByPrompt();
  const QString wrapped = WrappedPrompt(prompt);
  const QString model = Config().OllamaAIToolConfig.CodeGenerationModel;
  request.Run(
      [wrapped, model](ai::TChatParams &params) {
        params.Stream = true;
        params.Model = model;
        // Only one message is sent, since no conversation is kept for code generation.
        params.AppendMessage({ai::TChatMessageRole::cmrUser, wrapped, {}, {}});
      },
      [this](const ai::TChatResponseResult &result, bool &) {
        // Done runs StripCodeFences, which flushes the pending pieces first so that fences are
        // looked for in the whole answer.
        if (result.Done)
          StripCodeFences();
        else
          FPendingPieces->Add(result.Message.Content);
      },
      {}, [this](const ai::TRequestEnd &end) { OllamaEnded(end); });
}

void TProgramAICodGenDockForm::OllamaEnded(const ai::TRequestEnd &end) {
  // Pieces still pending when the request ends are handed on here, whether or not Done came first.
  FPendingPieces->Flush();
  ShowRunning(false);
  ShowFaultLater(OllamaFaultText(end));
}

void TProgramAICodGenDockForm::RunOpenAI(const QString &prompt) {
  ai::openai::TOpenAI &request = OpenAITools().CodeRequest();
  OpenAITools().SetCancelCode(false);
  OpenAITools().SetCodeIsRunning(true);
  ShowRunning(true);
  SetEditorText({});
  SelectHighlighterByPrompt();
  // The whole wrapped prompt, instruction included, is turned into US-ASCII before it is sent.
  const QString asciiPrompt = ai::UsAsciiText(WrappedPrompt(prompt));
  const QString model = Config().OpenAIToolConfig.CodeGenerationModel;
  request.CreateChatCompletionStream(
      [asciiPrompt, model](ai::openai::TChatCompletionParams &params) {
        params.Model = model;
        params.Messages = {ai::openai::TChatMessage::User(asciiPrompt)};
      },
      [this](const ai::openai::TChatChunk *chunk, bool done, bool &cancel) {
        cancel = OpenAITools().CancelCode();
        // A null chunk is treated like done, so StripCodeFences may run twice; the second pass
        // finds no opening left and changes nothing.
        if (done || chunk == nullptr)
          StripCodeFences();
        else
          FPendingPieces->Add(chunk->Text());
      },
      [this](const ai::TRequestEnd &end) { OpenAIEnded(end); });
}

void TProgramAICodGenDockForm::OpenAIEnded(const ai::TRequestEnd &end) {
  FPendingPieces->Flush();
  OpenAITools().SetCancelCode(false);
  OpenAITools().SetCodeIsRunning(false);
  ShowRunning(false);
  ShowFaultLater(OpenAIFaultText(end));
}

// While an answer streams the editor is read-only, so the user cannot edit text the stream appends to, and shows the
// wait cursor, which the editor keeps over its text and margins alike.
void TProgramAICodGenDockForm::ShowRunning(bool running) {
  ShowAnswerRunning(running);
  QsciScintilla *editor = FCodeGenerationEditorForm->Editor();
  // Read-only follows every change of state, and WriteToEditor puts back whatever this leaves.
  editor->setReadOnly(running);
  editor->SendScintilla(QsciScintillaBase::SCI_SETCURSOR,
                        running ? QsciScintillaBase::SC_CURSORWAIT : QsciScintillaBase::SC_CURSORNORMAL);
}

void TProgramAICodGenDockForm::SelectHighlighterByPrompt() {
  // For example, "An HTML page with CSS" matches css and then html, and html wins because it comes
  // later in the table.
  const QString prompt = AsciiLower(PromptMemo()->toPlainText());
  for (const THighlighterWord &entry : HighlighterWords)
    if (prompt.contains(QLatin1String(entry.Word)))
      SelectHighlighter(entry.Language);
}

void TProgramAICodGenDockForm::SelectHighlighter(THighlighterLanguage language) {
  // The highlighter follows the dark theme setting as it is at the moment of selection.
  FCodeGenerationEditorForm->SetHighlighter(FHighlighters.Highlighter(language, Config().GUI.DarkTheme));
}

// Only the first fence language in table order is treated: once its openings and every other fence mark are gone,
// no later word can match, and their words stay as plain text.
void TProgramAICodGenDockForm::StripCodeFences() {
  FPendingPieces->Flush();
  // The text is read after the flush, so it holds the whole answer received so far.
  QString text = FCodeGenerationEditorForm->Editor()->text();
  for (const THighlighterWord &entry : HighlighterWords) {
    // For ```json ... ``` the text loses "```json" and the closing "```", and the JSON highlighter
    // is selected.
    const QString opening = Fence + QLatin1String(entry.Word);
    if (!text.contains(opening))
      continue;
    text.remove(opening);
    text.remove(Fence);
    // SetEditorText writes through WriteToEditor, so the write works while the editor is
    // read-only.
    SetEditorText(text);
    SelectHighlighter(entry.Language);
    return;
  }
}

void TProgramAICodGenDockForm::AppendToEditor(const QString &text) {
  // Each batch is appended, then the view is scrolled so that the newest text stays in sight.
  WriteToEditor([&text](QsciScintilla &editor) { editor.append(text); });
  // The editor limits the line to its last possible top line.
  FCodeGenerationEditorForm->Editor()->setFirstVisibleLine(std::numeric_limits<int>::max());
}

void TProgramAICodGenDockForm::SetEditorText(const QString &text) {
  WriteToEditor([&text](QsciScintilla &editor) { editor.setText(text); });
}

// The answer is written even while the user may not edit it.
void TProgramAICodGenDockForm::WriteToEditor(const std::function<void(QsciScintilla &editor)> &write) {
  QsciScintilla *editor = FCodeGenerationEditorForm->Editor();
  const bool readOnly = editor->isReadOnly();
  // Read-only is lifted only for the write and then put back as it was, so a write while idle
  // leaves the editor editable.
  editor->setReadOnly(false);
  write(*editor);
  editor->setReadOnly(readOnly);
}

} // namespace vantorel::ide
