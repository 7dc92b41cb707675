#include "ide/panes/AIPromptDockForm.h"

#include "ai/clients/RequestEnd.h"
#include "ide/app/ActionImages.h"
#include "shared/core/StrUtils.h"
#include "shared/i18n/I18nModule.h"

#include <QAction>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace vantorel::ide {

namespace {

QString Tr(const char *english) { return TI18nModule::Tr(QString::fromUtf8(english)); }

const QString OllamaAITool = QStringLiteral("Ollama AI");
const QString OpenAITool = QStringLiteral("Open AI");

QString Named(const char *prefix, const char *suffix) { return QString::fromLatin1(prefix) + QLatin1String(suffix); }

QLabel *PlacedLabel(const QString &text, QWidget *parent, int x, int y) {
  auto *label = new QLabel(text, parent);
  label->move(x, y);
  label->adjustSize();
  return label;
}

} // namespace

TAIPromptDockForm::TAIPromptDockForm(const TAIPromptPaneLook &look, const QString &configuredTool,
                                     const TProgramConfig &config, ai::TOllamaAITools &ollamaAITools,
                                     ai::TOpenAITools &openAITools, TActionImages &images, QWidget *parent)
    : TForm<QWidget>(parent), FLook(look), FConfig(config), FOllamaAITools(ollamaAITools),
      FOpenAITools(openAITools), FRunIcon(images.Image(QStringLiteral("magic"))),
      FCancelIcon(images.Image(QStringLiteral("cross"))) {
  setObjectName(QString::fromLatin1(look.FormName));
  setWindowFlag(Qt::FramelessWindowHint);
  resize(546, 636);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  FTopPanel = new QWidget;
  FTopPanel->setObjectName(Named(look.Prefix, "TopPanel"));
  FTopPanel->setFixedHeight(177);
  FBottomPanel = new QWidget;
  FBottomPanel->setObjectName(Named(look.Prefix, "BottomPanel"));
  layout->addWidget(FTopPanel);
  layout->addWidget(FBottomPanel, 1);
  setupTopPanel(images);
  ShowButtonRunning(false);
  LoadAIToolsComboBox(configuredTool);
  setFocusProxy(FPromptMemo);
}

void TAIPromptDockForm::setupTopPanel(TActionImages &images) {
  QWidget *topPanel = FTopPanel;
  auto *heading = PlacedLabel(Tr(FLook.Heading), topPanel, 10, 10);
  heading->setObjectName(Named(FLook.Prefix, "Label"));
  QFont headingFont = heading->font();
  headingFont.setPixelSize(19);
  heading->setFont(headingFont);
  heading->adjustSize();
  PlacedLabel(Tr(FLook.PromptHint) + QLatin1Char('\n') + Tr(FLook.PromptHint2), topPanel, 10, 45)
      ->setObjectName(Named(FLook.Prefix, "PromptLabel"));

  FPromptMemo = new QPlainTextEdit(topPanel);
  FPromptMemo->setObjectName(Named(FLook.Prefix, "PromptMemo"));
  FPromptMemo->setGeometry(10, 83, 527, 81);
  FPromptMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  FPromptMemo->installEventFilter(this);
  topPanel->installEventFilter(this);

  FAction = new QAction(images.Image(QStringLiteral("magic")), Tr(FLook.ActionCaption), this);
  FAction->setObjectName(Named(FLook.Prefix, "Action"));
  connect(FAction, &QAction::triggered, this, &TAIPromptDockForm::ActionExecute);

  FButton = new QPushButton(topPanel);
  FButton->setObjectName(QString::fromLatin1(FLook.ButtonName));
  FButton->setGeometry(FLook.ButtonX, 42, 87, 21);
  connect(FButton, &QPushButton::clicked, FAction, &QAction::trigger);

  FAIToolComboBox = new QComboBox(topPanel);
  FAIToolComboBox->setObjectName(QString::fromLatin1(FLook.ComboBoxName));
  FAIToolComboBox->setGeometry(FLook.ComboBoxX, 42, 90, FAIToolComboBox->sizeHint().height());
  FAIToolComboBox->setToolTip(Tr("Choose the AI tool to be used"));
}

// The configured tool is selected when it is one of the two; the pane never writes the choice back.
void TAIPromptDockForm::LoadAIToolsComboBox(const QString &configuredTool) {
  FAIToolComboBox->clear();
  FAIToolComboBox->addItems({OllamaAITool, OpenAITool});
  FAIToolComboBox->setCurrentIndex(FAIToolComboBox->findText(configuredTool));
}

void TAIPromptDockForm::showEvent(QShowEvent *event) {
  TForm<QWidget>::showEvent(event);
  if (std::exchange(FFocusedOnce, true))
    return;
  FPromptMemo->setFocus();
}

bool TAIPromptDockForm::eventFilter(QObject *watched, QEvent *event) {
  if (watched == FPromptMemo && event->type() == QEvent::KeyPress) {
    const auto *key = static_cast<QKeyEvent *>(event);
    const bool ctrlReturn = (key->modifiers() & Qt::ControlModifier) &&
                            (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter);
    if (ctrlReturn && FAction->isEnabled()) {
      FAction->trigger();
      return true;
    }
  }
  // The prompt memo keeps its margins to the panel's right edge.
  if (watched != FPromptMemo && event->type() == QEvent::Resize)
    FPromptMemo->resize(std::max(0, static_cast<QWidget *>(watched)->width() - 19), FPromptMemo->height());
  return TForm<QWidget>::eventFilter(watched, event);
}

void TAIPromptDockForm::ActionExecute() {
  const QString prompt = FPromptMemo->toPlainText().trimmed();
  if (prompt.isEmpty()) {
    FPromptMemo->setFocus();
    return;
  }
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

void TAIPromptDockForm::ShowButtonRunning(bool running) {
  FButton->setIcon(running ? FCancelIcon : FRunIcon);
  FButton->setText(running ? Tr("Cancel") : Tr(FLook.ButtonCaption));
}

void TAIPromptDockForm::ShowWarningLater(const QString &text) {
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
  switch (end.Outcome) {
  case ai::TRequestOutcome::Completed:
  case ai::TRequestOutcome::Stopped:
    return {};
  case ai::TRequestOutcome::ServerError:
    return TStrUtils::FormatStr(Tr("The Ollama AI tool respond with an error. The error message is: %s"), end.Message);
  case ai::TRequestOutcome::TimedOut:
  case ai::TRequestOutcome::Failed:
    break;
  }
  return TStrUtils::FormatStr(Tr("An error occur while calling the Ollama AI tool, please, be sure that is well "
                                 "configured and is running in your system. The error message is: %s"),
                              end.Message);
}

QString TAIPromptDockForm::OpenAIFaultText(const ai::TRequestEnd &end) {
  if (end.Outcome == ai::TRequestOutcome::Completed || end.Outcome == ai::TRequestOutcome::Stopped)
    return {};
  return TStrUtils::FormatStr(Tr("An error occur while calling the Open AI tool, please, be sure that is well "
                                 "configured. The error message is: %s"),
                              end.Message);
}

} // namespace vantorel::ide
