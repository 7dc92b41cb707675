#include "ide/panes/ProgramAICodGenDockForm.h"

#include "ai/clients/OllamaAITools.h"
#include "ai/clients/OpenAITools.h"
#include "ai/clients/UsAsciiText.h"
#include "ide/app/ActionImages.h"
#include "ide/editor/CodeEditorForm.h"
#include "ide/editor/HighlightersModule.h"
#include "shared/config/ProgramConfig.h"
#include "shared/core/StrUtils.h"
#include "shared/i18n/I18nModule.h"

#include <Qsci/qsciscintilla.h>
#include <QAction>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <array>
#include <limits>

namespace vantorel::ide {

namespace {

QString Tr(const char *english) { return TI18nModule::Tr(QString::fromUtf8(english)); }

const QString OllamaAITool = QStringLiteral("Ollama AI");
const QString OpenAITool = QStringLiteral("Open AI");
const QString Fence = QStringLiteral("```");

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
  for (QChar &c : text)
    if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
      c = QChar(c.unicode() + ('a' - 'A'));
  return text;
}

QLabel *PlacedLabel(const QString &text, QWidget *parent, int x, int y) {
  auto *label = new QLabel(text, parent);
  label->move(x, y);
  label->adjustSize();
  return label;
}

} // namespace

TProgramAICodGenDockForm::TProgramAICodGenDockForm(const TProgramConfig &config, ai::TOllamaAITools &ollamaAITools,
                                                   ai::TOpenAITools &openAITools,
                                                   const THighlightersModule &highlighters, TActionImages &images,
                                                   QWidget *parent)
    : TForm<QWidget>(parent), FConfig(config), FOllamaAITools(ollamaAITools), FOpenAITools(openAITools),
      FHighlighters(highlighters), FGenerateIcon(images.Image(QStringLiteral("magic"))),
      FCancelIcon(images.Image(QStringLiteral("cross"))) {
  setObjectName(QStringLiteral("ProgramAICodGenDockForm"));
  setWindowFlag(Qt::FramelessWindowHint);
  resize(546, 636);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto *topPanel = new QWidget;
  topPanel->setObjectName(QStringLiteral("CodeGenerationTopPanel"));
  topPanel->setFixedHeight(177);
  auto *bottomPanel = new QWidget;
  bottomPanel->setObjectName(QStringLiteral("CodeGenerationBottomPanel"));
  layout->addWidget(topPanel);
  layout->addWidget(bottomPanel, 1);
  setupTopPanel(topPanel, images);
  SetupCodeEditor(bottomPanel);
  ShowRunning(false);
  LoadAIToolsComboBox();
  setFocusProxy(FPromptMemo);
  FFlushTimer = new QTimer(this);
  FFlushTimer->setSingleShot(true);
  FFlushTimer->setInterval(0);
  connect(FFlushTimer, &QTimer::timeout, this, &TProgramAICodGenDockForm::FlushPendingText);
}

TProgramAICodGenDockForm::~TProgramAICodGenDockForm() {
  // A request still under way would report to a pane that is gone.
  if (FOllamaAITools.CodeRequest().IsRunning())
    FOllamaAITools.CodeRequest().Stop();
  if (FOpenAITools.CodeIsRunning())
    FOpenAITools.CodeRequest().Stop();
}

QString TProgramAICodGenDockForm::WrappedPrompt(const QString &prompt) {
  return TStrUtils::FormatStr(
      Tr("As a developer, I am asking for a specific piece of source code. Your response must be the specific source "
         "code that I asked for. You must respond with nothing else except the piece of source code that you "
         "considered the best for what I am asking for. I will appreciate it if you comment on the source code so I "
         "can understand it better. Here is what I asked for: %s"),
      prompt);
}

void TProgramAICodGenDockForm::setupTopPanel(QWidget *topPanel, TActionImages &images) {
  auto *heading = PlacedLabel(Tr("Code generation"), topPanel, 10, 10);
  heading->setObjectName(QStringLiteral("CodeGenerationLabel"));
  QFont headingFont = heading->font();
  headingFont.setPixelSize(19);
  heading->setFont(headingFont);
  heading->adjustSize();
  PlacedLabel(Tr("Ask for some piece of code below and press the") + QLatin1Char('\n') +
                  Tr("Generate button or the CTRL + RETURN keys."),
              topPanel, 10, 45)
      ->setObjectName(QStringLiteral("CodeGenerationPromptLabel"));

  FPromptMemo = new QPlainTextEdit(topPanel);
  FPromptMemo->setObjectName(QStringLiteral("CodeGenerationPromptMemo"));
  FPromptMemo->setGeometry(10, 83, 527, 81);
  FPromptMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  FPromptMemo->installEventFilter(this);
  topPanel->installEventFilter(this);

  FCodeGenerationAction = new QAction(images.Image(QStringLiteral("magic")), Tr("Generate code"), this);
  FCodeGenerationAction->setObjectName(QStringLiteral("CodeGenerationAction"));
  connect(FCodeGenerationAction, &QAction::triggered, this, &TProgramAICodGenDockForm::CodeGenerationActionExecute);

  FGenerateCodeButton = new QPushButton(topPanel);
  FGenerateCodeButton->setObjectName(QStringLiteral("GenerateCodeButton"));
  FGenerateCodeButton->setGeometry(354, 42, 87, 21);
  connect(FGenerateCodeButton, &QPushButton::clicked, FCodeGenerationAction, &QAction::trigger);

  auto *sample = PlacedLabel(QStringLiteral("<a href=\"sample\">%1</a>").arg(Tr("Sample")), topPanel, 458, 34);
  sample->setObjectName(QStringLiteral("CodeGenerationSampleLabel"));
  sample->setToolTip(Tr("Press here to get a prompt sample"));
  connect(sample, &QLabel::linkActivated, this, [this] {
    FPromptMemo->setPlainText(
        Tr("I would like a JavaScript array called USStates that has the names of the US estates."));
  });

  FAIToolComboBox = new QComboBox(topPanel);
  FAIToolComboBox->setObjectName(QStringLiteral("AIToolCodeGenerationComboBox"));
  FAIToolComboBox->setGeometry(258, 42, 90, FAIToolComboBox->sizeHint().height());
  FAIToolComboBox->setToolTip(Tr("Choose the AI tool to be used"));
}

void TProgramAICodGenDockForm::SetupCodeEditor(QWidget *bottomPanel) {
  auto *layout = new QVBoxLayout(bottomPanel);
  layout->setContentsMargins(10, 0, 10, 10);
  FCodeGenerationEditorForm = new TCodeEditorForm(bottomPanel);
  layout->addWidget(FCodeGenerationEditorForm);
  FCodeGenerationEditorForm->LoadEditorConfig();
  QsciScintilla *editor = FCodeGenerationEditorForm->Editor();
  editor->setFrameShape(QFrame::Box);
  editor->setWrapMode(QsciScintilla::WrapWord);
  SelectHighlighter(THighlighterLanguage::JavaScript);
}

// The configured tool is selected when it is one of the two; the pane never writes the choice back.
void TProgramAICodGenDockForm::LoadAIToolsComboBox() {
  FAIToolComboBox->clear();
  FAIToolComboBox->addItems({OllamaAITool, OpenAITool});
  FAIToolComboBox->setCurrentIndex(FAIToolComboBox->findText(FConfig.AITools.CodeGenerationAITool));
}

void TProgramAICodGenDockForm::showEvent(QShowEvent *event) {
  TForm<QWidget>::showEvent(event);
  if (std::exchange(FFocusedOnce, true))
    return;
  FPromptMemo->setFocus();
}

bool TProgramAICodGenDockForm::eventFilter(QObject *watched, QEvent *event) {
  if (watched == FPromptMemo && event->type() == QEvent::KeyPress) {
    const auto *key = static_cast<QKeyEvent *>(event);
    const bool ctrlReturn = (key->modifiers() & Qt::ControlModifier) &&
                            (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter);
    if (ctrlReturn && FCodeGenerationAction->isEnabled()) {
      FCodeGenerationAction->trigger();
      return true;
    }
  }
  // The prompt memo keeps its margins to the panel's right edge.
  if (watched != FPromptMemo && event->type() == QEvent::Resize)
    FPromptMemo->resize(std::max(0, static_cast<QWidget *>(watched)->width() - 19), FPromptMemo->height());
  return TForm<QWidget>::eventFilter(watched, event);
}

void TProgramAICodGenDockForm::CodeGenerationActionExecute() {
  const QString prompt = FPromptMemo->toPlainText().trimmed();
  if (prompt.isEmpty()) {
    FPromptMemo->setFocus();
    return;
  }
  const QString tool = FAIToolComboBox->currentText();
  if (tool == OllamaAITool)
    RunOllama(prompt);
  else if (tool == OpenAITool)
    RunOpenAI(prompt);
  else
    ShowWarningLater(Tr("Ops... something is wrong with the configuration of the AI tools... Are you sure that you "
                        "have well configured the AI tools for translations purposes?"));
}

void TProgramAICodGenDockForm::RunOllama(const QString &prompt) {
  ai::TChatRequest &request = FOllamaAITools.CodeRequest();
  // A second answer would interleave with the first: the press stops the running one instead.
  if (request.IsRunning()) {
    request.Stop();
    return;
  }
  ShowRunning(true);
  SetEditorText({});
  SelectHighlighterByPrompt();
  const QString wrapped = WrappedPrompt(prompt);
  const QString model = FConfig.OllamaAIToolConfig.CodeGenerationModel;
  request.Run(
      [wrapped, model](ai::TChatParams &params) {
        params.Stream = true;
        params.Model = model;
        params.AppendMessage({ai::TChatMessageRole::cmrUser, wrapped, {}, {}});
      },
      [this](const ai::TChatResponseResult &result, bool &) {
        if (result.Done)
          StripCodeFences();
        else
          AppendToEditor(result.Message.Content);
      },
      {}, [this](const ai::TRequestEnd &end) { OllamaEnded(end); });
}

void TProgramAICodGenDockForm::OllamaEnded(const ai::TRequestEnd &end) {
  FlushPendingText();
  ShowRunning(false);
  switch (end.Outcome) {
  case ai::TRequestOutcome::Completed:
  case ai::TRequestOutcome::Stopped:
    return;
  case ai::TRequestOutcome::ServerError:
    ShowWarningLater(
        TStrUtils::FormatStr(Tr("The Ollama AI tool respond with an error. The error message is: %s"), end.Message));
    return;
  case ai::TRequestOutcome::TimedOut:
  case ai::TRequestOutcome::Failed:
    ShowWarningLater(TStrUtils::FormatStr(
        Tr("An error occur while calling the Ollama AI tool, please, be sure that is well configured and is running "
           "in your system. The error message is: %s"),
        end.Message));
    return;
  }
}

void TProgramAICodGenDockForm::RunOpenAI(const QString &prompt) {
  ai::openai::TOpenAI &request = FOpenAITools.CodeRequest();
  if (FOpenAITools.CodeIsRunning()) {
    FOpenAITools.SetCancelCode(true);
    request.Stop();
    return;
  }
  FOpenAITools.SetCancelCode(false);
  FOpenAITools.SetCodeIsRunning(true);
  ShowRunning(true);
  SetEditorText({});
  SelectHighlighterByPrompt();
  const QString asciiPrompt = ai::UsAsciiText(WrappedPrompt(prompt));
  const QString model = FConfig.OpenAIToolConfig.CodeGenerationModel;
  request.CreateChatCompletionStream(
      [asciiPrompt, model](ai::openai::TChatCompletionParams &params) {
        params.Model = model;
        params.Messages = {ai::openai::TChatMessage::User(asciiPrompt)};
      },
      [this](const ai::openai::TChatChunk *chunk, bool done, bool &cancel) {
        cancel = FOpenAITools.CancelCode();
        if (done || chunk == nullptr)
          StripCodeFences();
        else
          AppendToEditor(chunk->Text());
      },
      [this](const ai::TRequestEnd &end) { OpenAIEnded(end); });
}

void TProgramAICodGenDockForm::OpenAIEnded(const ai::TRequestEnd &end) {
  FlushPendingText();
  FOpenAITools.SetCancelCode(false);
  FOpenAITools.SetCodeIsRunning(false);
  ShowRunning(false);
  if (end.Outcome == ai::TRequestOutcome::Completed || end.Outcome == ai::TRequestOutcome::Stopped)
    return;
  ShowWarningLater(TStrUtils::FormatStr(Tr("An error occur while calling the Open AI tool, please, be sure that is "
                                           "well configured. The error message is: %s"),
                                        end.Message));
}

// While an answer streams the editor is read-only, so the user cannot edit text the stream appends to.
void TProgramAICodGenDockForm::ShowRunning(bool running) {
  FGenerateCodeButton->setIcon(running ? FCancelIcon : FGenerateIcon);
  FGenerateCodeButton->setText(running ? Tr("Cancel") : Tr("Generate"));
  FCodeGenerationEditorForm->Editor()->setReadOnly(running);
}

void TProgramAICodGenDockForm::SelectHighlighterByPrompt() {
  const QString prompt = AsciiLower(FPromptMemo->toPlainText());
  for (const THighlighterWord &entry : HighlighterWords)
    if (prompt.contains(QLatin1String(entry.Word)))
      SelectHighlighter(entry.Language);
}

void TProgramAICodGenDockForm::SelectHighlighter(THighlighterLanguage language) {
  FCodeGenerationEditorForm->Editor()->setLexer(FHighlighters.Highlighter(language, FConfig.GUI.DarkTheme));
}

// Only the first fence language in table order is treated: once its openings and every other fence mark are gone,
// no later word can match, and their words stay as plain text.
void TProgramAICodGenDockForm::StripCodeFences() {
  FlushPendingText();
  QString text = FCodeGenerationEditorForm->Editor()->text();
  for (const THighlighterWord &entry : HighlighterWords) {
    const QString opening = Fence + QLatin1String(entry.Word);
    if (!text.contains(opening))
      continue;
    text.remove(opening);
    text.remove(Fence);
    SetEditorText(text);
    SelectHighlighter(entry.Language);
    return;
  }
}

// Each append to the editor costs time that grows with its text, so the pieces that arrive in one turn of the event
// loop go in together: a large answer read in one block would otherwise freeze the window.
void TProgramAICodGenDockForm::AppendToEditor(const QString &piece) {
  FPendingText += piece;
  FFlushTimer->start();
}

void TProgramAICodGenDockForm::FlushPendingText() {
  FFlushTimer->stop();
  if (FPendingText.isEmpty())
    return;
  const QString text = std::exchange(FPendingText, QString());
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
  editor->setReadOnly(false);
  write(*editor);
  editor->setReadOnly(readOnly);
}

// Shown from the event loop: the request reporting the fault finishes its end before a dialog waits for the user.
void TProgramAICodGenDockForm::ShowWarningLater(const QString &text) {
  QTimer::singleShot(0, this, [text] {
    if (I18nModule != nullptr)
      I18nModule->ShowWarning(text);
  });
}

} // namespace vantorel::ide
