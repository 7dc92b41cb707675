/*
 * Builds the frame that both AI prompt panes share and routes a prompt to a tool. The constructor
 * lays out a top panel with the heading, hint, tool list, run button and memo, and an empty bottom
 * panel. It then sets the button's idle look and selects the configured tool. The button and
 * Ctrl+Return in the memo both trigger one action, whose handler passes the trimmed prompt to the
 * subclass by the tool's name. F1 is taken from the main window's shortcut and turned into a help
 * request on release. Fault texts for finished requests reach the user through a queued warning.
 */
#include "ide/panes/AIPromptDockForm.h"

#include "ai/clients/RequestEnd.h"
#include "ide/app/ActionImages.h"
#include "shared/core/StrUtils.h"
#include "shared/i18n/I18nModule.h"
#include "ui/FormFont.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace vantorel::ide {

namespace {

// ActionExecute compares the list's current text with these same constants, so each list item and
// its branch in the dispatch must stay the same string.
const QString OllamaAITool = QStringLiteral("Ollama AI");
const QString OpenAITool = QStringLiteral("Open AI");

// The prefix is read as Latin-1; for example, prefix "X" with suffix "PromptMemo" gives the object
// name "XPromptMemo".
QString Named(const char *prefix, const char *suffix) { return QString::fromLatin1(prefix) + QLatin1String(suffix); }

// The memo shows five lines of the desktop's font, and never less than its design height.
int MemoHeight(const QPlainTextEdit &memo) {
  // With a line spacing of 13, a frame of 1 and a document margin of 4, the sum is 65 + 2 + 8 =
  // 75, so the memo takes 81. With a spacing of 16 the sum is 90, and the memo takes 90.
  return std::max(81, 5 * memo.fontMetrics().lineSpacing() + 2 * memo.frameWidth() +
                          2 * static_cast<int>(memo.document()->documentMargin()));
}

} // namespace

TAIPromptDockForm::TAIPromptDockForm(const TAIPromptPaneLook &look, const QString &configuredTool,
                                     const TProgramConfig &config, ai::TOllamaAITools &ollamaAITools,
                                     ai::TOpenAITools &openAITools, TActionImages &images, QWidget *parent)
    : TForm<QWidget>(parent), FLook(look), FConfig(config), FOllamaAITools(ollamaAITools), FOpenAITools(openAITools),
      FRunIcon(images.Image(QStringLiteral("magic"))), FCancelIcon(images.Image(QStringLiteral("cross"))) {
  setObjectName(QString::fromLatin1(look.FormName));
  setWindowFlag(Qt::FramelessWindowHint);
  setFont(TFormFont::OfPoints(QStringLiteral("Tahoma"), 8));
  resize(546, 636);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  FTopPanel = new QWidget;
  FTopPanel->setObjectName(Named(look.Prefix, "TopPanel"));
  FBottomPanel = new QWidget;
  FBottomPanel->setObjectName(Named(look.Prefix, "BottomPanel"));
  layout->addWidget(FTopPanel);
  // The stretch of 1 gives all spare height to the bottom panel, so the top panel keeps its
  // natural height.
  layout->addWidget(FBottomPanel, 1);
  setupTopPanel(images);
  // This needs FButton from setupTopPanel, which leaves the button without icon or text until this
  // call.
  ShowAnswerRunning(false);
  // findText gives -1 for any name other than the two tools, which leaves the list with no current
  // item; ActionExecute then shows the configuration warning.
  LoadAIToolsComboBox(configuredTool);
  setFocusProxy(FPromptMemo);
}

// Top to bottom: the heading, the hint, the row of the tool list and the run button, the memo across the panel.
void TAIPromptDockForm::setupTopPanel(TActionImages &images) {
  auto *layout = new QVBoxLayout(FTopPanel);
  layout->setContentsMargins(10, 10, 9, 13);
  auto *heading = new QLabel(Tr(FLook.Heading), FTopPanel);
  heading->setObjectName(Named(FLook.Prefix, "Label"));
  heading->setFont(TFormFont::Of(QStringLiteral("Tahoma"), 19));
  layout->addWidget(heading);
  // One paragraph: a line break of its own would stay where it is and leave short lines in a narrow panel.
  auto *hint = new QLabel(Tr(FLook.PromptHint), FTopPanel);
  hint->setObjectName(Named(FLook.Prefix, "PromptLabel"));
  hint->setWordWrap(true);
  layout->addWidget(hint);

  FAction = new QAction(images.Image(QStringLiteral("magic")), Tr(FLook.ActionCaption), this);
  FAction->setObjectName(Named(FLook.Prefix, "Action"));
  connect(FAction, &QAction::triggered, this, &TAIPromptDockForm::ActionExecute);

  FAIToolComboBox = new QComboBox(FTopPanel);
  FAIToolComboBox->setObjectName(QString::fromLatin1(FLook.ComboBoxName));
  FAIToolComboBox->setToolTip(Tr("Choose the AI tool to be used"));
  FButton = new QPushButton(FTopPanel);
  FButton->setObjectName(QString::fromLatin1(FLook.ButtonName));
  connect(FButton, &QPushButton::clicked, FAction, &QAction::trigger);
  FToolRow = new QHBoxLayout;
  FToolRow->addWidget(FAIToolComboBox);
  FToolRow->addWidget(FButton);
  layout->addLayout(FToolRow);
  // Left alignment keeps the list and the button at their natural widths instead of spreading them
  // across the panel.
  layout->setAlignment(FToolRow, Qt::AlignLeft);

  FPromptMemo = new QPlainTextEdit(FTopPanel);
  FPromptMemo->setObjectName(Named(FLook.Prefix, "PromptMemo"));
  // With the scroll bar always shown, the text width stays the same when the prompt grows past
  // five lines.
  FPromptMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  FPromptMemo->setFixedHeight(MemoHeight(*FPromptMemo));
  // The filter lets eventFilter catch Ctrl+Return before the memo handles the key.
  FPromptMemo->installEventFilter(this);
  layout->addWidget(FPromptMemo);
}

// The configured tool is selected when it is one of the two; the pane never writes the choice back.
void TAIPromptDockForm::LoadAIToolsComboBox(const QString &configuredTool) {
  FAIToolComboBox->clear();
  FAIToolComboBox->addItems({OllamaAITool, OpenAITool});
  FAIToolComboBox->setCurrentIndex(FAIToolComboBox->findText(configuredTool));
}

void TAIPromptDockForm::showEvent(QShowEvent *event) {
  TForm<QWidget>::showEvent(event);
  // std::exchange returns the old flag, so only the first showing moves the focus; later showings
  // keep wherever the user left it.
  if (std::exchange(FFocusedOnce, true))
    return;
  FPromptMemo->setFocus();
}

// The pane claims F1 before the main window's own F1 (the help index) takes it, and answers it with its own topic.
bool TAIPromptDockForm::event(QEvent *event) {
  if (event->type() == QEvent::ShortcutOverride) {
    const auto *key = static_cast<QKeyEvent *>(event);
    // Only a bare F1 is claimed. Accepting the override sends it to the widget as a key event
    // instead of firing the window's shortcut, and keyReleaseEvent answers it.
    if (key->key() == Qt::Key_F1 && key->modifiers() == Qt::NoModifier) {
      event->accept();
      return true;
    }
  }
  return TForm<QWidget>::event(event);
}

void TAIPromptDockForm::keyReleaseEvent(QKeyEvent *event) {
  // Ignoring auto-repeat makes a held F1 ask for help once.
  if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier && !event->isAutoRepeat())
    emit HelpRequested(QStringLiteral("index.html"), QString::fromLatin1(FLook.HelpAnchor));
  TForm<QWidget>::keyReleaseEvent(event);
}

bool TAIPromptDockForm::eventFilter(QObject *watched, QEvent *event) {
  if (watched == FPromptMemo && event->type() == QEvent::KeyPress) {
    const auto *key = static_cast<QKeyEvent *>(event);
    // Other modifiers held with Ctrl still count, and Enter covers the keypad key.
    const bool ctrlReturn =
        (key->modifiers() & Qt::ControlModifier) && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter);
    // While the action is disabled, the press falls through to the memo's own handling.
    if (ctrlReturn && FAction->isEnabled()) {
      FAction->trigger();
      return true;
    }
  }
  return TForm<QWidget>::eventFilter(watched, event);
}

void TAIPromptDockForm::ActionExecute() {
  const QString prompt = FPromptMemo->toPlainText().trimmed();
  if (prompt.isEmpty()) {
    FPromptMemo->setFocus();
    return;
  }
  // This comes after the blank test, so a press on a blank memo only refocuses it, even while an
  // answer runs.
  if (StopRunningAnswer())
    return;
  const QString tool = FAIToolComboBox->currentText();
  if (tool == OllamaAITool)
    RunOllama(prompt);
  else if (tool == OpenAITool)
    RunOpenAI(prompt);
  else
    ShowWarningLater(Tr("Ops... something is wrong with the configuration of the AI tools... Are you sure that you "
                        "have well configured the AI tools for translations purposes?"));
}

// The wait cursor shows over the pane only, through the widgets' own cursors: the answer streams in while the rest
// of the IDE, and the button that stops it, stay at hand.
void TAIPromptDockForm::ShowAnswerRunning(bool running) {
  FButton->setIcon(running ? FCancelIcon : FRunIcon);
  FButton->setText(running ? Tr("Cancel") : Tr(FLook.ButtonCaption));
  if (running)
    setCursor(Qt::WaitCursor);
  else
    unsetCursor();
  // The viewport has a cursor of its own that would hide the pane's wait cursor, so it is switched
  // here and restored to the I-beam.
  FPromptMemo->viewport()->setCursor(running ? Qt::WaitCursor : Qt::IBeamCursor);
}

void TAIPromptDockForm::ShowWarningLater(const QString &text) {
  // The pane is the context object: a warning still queued when the pane is destroyed is dropped.
  // The language module is checked when the warning fires, and nothing shows without it.
  QTimer::singleShot(0, this, [text] {
    if (I18nModule != nullptr)
      I18nModule->ShowWarning(text);
  });
}

void TAIPromptDockForm::ShowFaultLater(const QString &fault) {
  if (!fault.isEmpty())
    ShowWarningLater(fault);
}

QString TAIPromptDockForm::OllamaFaultText(const ai::TRequestEnd &end) {
  // Completed and Stopped say nothing. A server error quotes the server's message. A timeout and a
  // failure fall through to the text that also asks the user to check that the tool is running.
  switch (end.Outcome) {
  case ai::TRequestOutcome::Completed:
  case ai::TRequestOutcome::Stopped: return {};
  case ai::TRequestOutcome::ServerError:
    return TStrUtils::FormatStr(Tr("The Ollama AI tool respond with an error. The error message is: %s"), end.Message);
  case ai::TRequestOutcome::TimedOut:
  case ai::TRequestOutcome::Failed: break;
  }
  return TStrUtils::FormatStr(Tr("An error occur while calling the Ollama AI tool, please, be sure that is well "
                                 "configured and is running in your system. The error message is: %s"),
                              end.Message);
}

QString TAIPromptDockForm::OpenAIFaultText(const ai::TRequestEnd &end) {
  // Every outcome but Completed and Stopped gets the same text, with the request's message in it.
  if (end.Outcome == ai::TRequestOutcome::Completed || end.Outcome == ai::TRequestOutcome::Stopped)
    return {};
  return TStrUtils::FormatStr(Tr("An error occur while calling the Open AI tool, please, be sure that is well "
                                 "configured. The error message is: %s"),
                              end.Message);
}

} // namespace vantorel::ide
