/*
 * The program-wide options pane: six pages under a tree, backed by a TProgramConfig held by
 * reference. Most controls are tied to config fields through FBindings, so loading and saving are
 * one binding loop each. Signing tools are kept in FSigningTools, mirrored row by row in their
 * list view, with entries that cannot be read carried aside in FUnlistedSigningTools. Loading
 * waits for the first showEvent. SaveOptionsFromMainForm copies the controls back into the config,
 * writes it, and reports the outcome through signals and the saved panel, or through an error
 * message.
 */
#include "ide/options/ProgramOptionsDockForm.h"

#include "ide/options/AddSigningToolForm.h"
#include "ide/options/OptionsWidgets.h"
#include "ide/services/ExtensionAssociation.h"
#include "shared/config/ProgramConfig.h"
#include "shared/core/ProgramPaths.h"
#include "shared/core/StrUtils.h"
#include "shared/core/SysUtils.h"
#include "shared/i18n/I18nModule.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace vantorel::ide {

namespace {

const QStringList AIToolNames{QStringLiteral("Ollama AI"), QStringLiteral("Open AI")};
const QString DefaultOllamaUrl = QStringLiteral("http://127.0.0.1:11434/api/");
const QString DefaultOllamaModel = QStringLiteral("gemma3");
const QString DefaultOpenAIModel = QStringLiteral("gpt-5-nano");
const QString OllamaSite = QStringLiteral("https://ollama.com/");
const QString OpenAISite = QStringLiteral("https://platform.openai.com/");

// The cultures the installation's catalog offers; English alone when it cannot be read.
QStringList CatalogCultures() {
  // A missing file, unreadable JSON or a missing Cultures key all yield an empty array. Non-string
  // entries turn into empty strings and are removed below, so the English fallback covers each of
  // these cases.
  QFile catalog(TProgramPaths::GetProgramI18nFile());
  QStringList cultures;
  if (catalog.open(QIODevice::ReadOnly))
    for (const QJsonValue culture : QJsonDocument::fromJson(catalog.readAll()).object().value("Cultures").toArray())
      cultures << culture.toString();
  cultures.removeAll(QString());
  return cultures.isEmpty() ? QStringList{QStringLiteral("en-US")} : cultures;
}

QGroupBox *Group(const QString &title, std::initializer_list<QWidget *> widgets) {
  auto *group = new QGroupBox(title);
  auto *layout = new QVBoxLayout(group);
  for (QWidget *widget : widgets)
    layout->addWidget(widget);
  return group;
}

// A tool's two model names with the link that puts its defaults back.
QGroupBox *ModelsGroup(QLineEdit *codeGenModel, QLineEdit *chatConvModel, const QString &defaultModel) {
  auto *models = new QGroupBox(Tr("Models"));
  auto *form = new QFormLayout(models);
  form->addRow(Tr("For code generation"), codeGenModel);
  form->addRow(Tr("For chat conversation"), chatConvModel);
  // The link is parented to the group through its context. The lambda captures the two edits by
  // pointer and the default model by value.
  form->addRow(OptionsLink(Tr("Set default models"), models, [=] {
    codeGenModel->setText(defaultModel);
    chatConvModel->setText(defaultModel);
  }));
  return models;
}

} // namespace

// Pages must be added in TPage order, because a page's number is its place in the stack and
// CreateTree refers to pages by TPage. The pages create the controls, so BindControls can only run
// after them.
TProgramOptionsDockForm::TProgramOptionsDockForm(TProgramConfig &config, QWidget *parent)
    : TOptionsTreeForm(parent), FConfig(config) {
  AddPage(CreateInterfacePage(), Tr("Interface options"));
  AddPage(CreateBehaviourPage(), Tr("Behaviour options"));
  AddPage(CreateSigningToolsPage(), Tr("Signing tools options"));
  AddPage(CreateAIToolsPage(), Tr("AI tools options"));
  AddPage(CreateOllamaAIPage(), Tr("Ollama AI tool options"));
  AddPage(CreateOpenAIPage(), Tr("Open AI tool options"));
  CreateTree();
  BindControls();
}

void TProgramOptionsDockForm::CreateTree() {
  // Captions go through translation; anchors are passed on unchanged as help fragment names.
  const auto node = [this](QTreeWidgetItem *parent, const char *text, TPage page, const char *anchor) {
    return AddNode(parent, Tr(text), int(page), QString::fromLatin1(anchor));
  };
  node(nullptr, "Interface", InterfacePage, "#interface-options");
  node(nullptr, "Behaviour", BehaviourPage, "#behaviour-options");
  node(nullptr, "Signing tools", SigningToolsPage, "#signing-options");
  QTreeWidgetItem *aiTools = node(nullptr, "AI tools", AIToolsPage, "#aitools-options");
  // The parent node and this child both name AIToolsPage. Choosing that page from elsewhere makes
  // the parent current, since it comes first in tree order.
  node(aiTools, "General", AIToolsPage, "#aitools-options");
  node(aiTools, "Ollama AI", OllamaAIPage, "#aitools-options-ollama-ai");
  node(aiTools, "Open AI", OpenAIPage, "#aitools-options-open-ai");
}

void TProgramOptionsDockForm::BindControls() {
  // The culture is stored by item data, the culture code. A stored code that is missing from the
  // catalog loads with no item selected and is kept unchanged on save.
  FBindings.ChoiceData(FCultureBox, [](auto &config) -> auto & { return config.GUI.Language; });
  FBindings.Flag(FShowHints, [](auto &config) -> auto & { return config.GUI.ShowHints; });
  FBindings.Number(FHintDuration, [](auto &config) -> auto & { return config.GUI.HintsDuration; });
  FBindings.Flag(FDarkTheme, [](auto &config) -> auto & { return config.GUI.DarkTheme; });
  FBindings.Flag(FShowWelcomePage, [](auto &config) -> auto & { return config.Behaviour.ShowWelcomePage; });
  FBindings.Flag(FCheckForUpdates, [](auto &config) -> auto & { return config.Behaviour.CheckForNewReleasesAtStart; });
  // Tool names are matched against the AIToolNames items. A stored name that is not among them
  // loads as no selection, and saving then writes an empty text.
  FBindings.ChoiceText(FCodeGenTool, [](auto &config) -> auto & { return config.AITools.CodeGenerationAITool; });
  FBindings.ChoiceText(FChatConvTool, [](auto &config) -> auto & { return config.AITools.ChatConversationAITool; });
  FBindings.Text(FOllamaUrl, [](auto &config) -> auto & { return config.OllamaAIToolConfig.ApiUrl; });
  FBindings.Text(FOllamaCodeGenModel,
                 [](auto &config) -> auto & { return config.OllamaAIToolConfig.CodeGenerationModel; });
  FBindings.Text(FOllamaChatConvModel,
                 [](auto &config) -> auto & { return config.OllamaAIToolConfig.ChatConversationModel; });
  FBindings.Text(FOpenAIKey, [](auto &config) -> auto & { return config.OpenAIToolConfig.ApiKey; });
  FBindings.Text(FOpenAICodeGenModel,
                 [](auto &config) -> auto & { return config.OpenAIToolConfig.CodeGenerationModel; });
  FBindings.Text(FOpenAIChatConvModel,
                 [](auto &config) -> auto & { return config.OpenAIToolConfig.ChatConversationModel; });
}

QWidget *TProgramOptionsDockForm::CreateInterfacePage() {
  FLightTheme = new QRadioButton(Tr("Light theme"));
  FDarkTheme = new QRadioButton(Tr("Dark theme"));
  FCultureBox = new QComboBox;
  // Each item shows the culture's native language name, with its flag only when the I18n module
  // exists. The culture code is the item data that the binding reads and writes.
  for (const QString &culture : CatalogCultures())
    FCultureBox->addItem(I18nModule ? QIcon(I18nModule->FlagImageList().FlagFilePath(culture)) : QIcon(),
                         QLocale(culture).nativeLanguageName(), culture);
  FShowHints = new QCheckBox(Tr("Show hints"));
  FHintDuration = new QSlider(Qt::Horizontal);
  // A stored duration outside 2 to 30 is clamped when loaded: 45 shows as 30, and the next save
  // writes 30.
  FHintDuration->setRange(2, 30);
  FHintDurationLabel = new QLabel;
  // The label follows later moves of the slider. It is also set once after loading, because
  // loading a value equal to the slider's current one emits no signal.
  connect(FHintDuration, &QSlider::valueChanged, this, &TProgramOptionsDockForm::ShowHintDuration);
  auto *page = new QWidget;
  auto *layout = new QVBoxLayout(page);
  layout->addWidget(Group(Tr("Theme"), {FLightTheme, FDarkTheme}));
  layout->addWidget(Group(Tr("Language"), {FCultureBox}));
  layout->addWidget(Group(Tr("Hints"), {FShowHints, FHintDuration, FHintDurationLabel}));
  return page;
}

QWidget *TProgramOptionsDockForm::CreateBehaviourPage() {
  FCheckForUpdates = new QCheckBox(Tr("Look for new program releases"));
  FShowWelcomePage = new QCheckBox(Tr("Always show the Welcome page"));
  FAssociateButton = new QPushButton(Tr("Associate .vkr files with the program"));
  FDeassociateButton = new QPushButton(Tr("Deassociate .vkr files with the program"));
  FDeleteRecentFilesButton = new QPushButton(Tr("Remove the recent files history"));
  // After each change the buttons are read again from the association state, so only the action
  // that applies stays enabled.
  connect(FAssociateButton, &QPushButton::clicked, this, [this] {
    TExtensionAssociation::AssociateFileExt(true);
    UpdateAssociationButtons();
  });
  connect(FDeassociateButton, &QPushButton::clicked, this, [this] {
    TExtensionAssociation::DeassociateFileExt();
    UpdateAssociationButtons();
  });
  // The history is cleared in the config at once, without waiting for a save.
  connect(FDeleteRecentFilesButton, &QPushButton::clicked, this, [this] {
    FConfig.RecentFiles.Clear();
    UpdateActions();
    emit RecentFilesCleared();
  });
  auto *page = new QWidget;
  auto *layout = new QVBoxLayout(page);
  layout->addWidget(Group(Tr("At start"), {FCheckForUpdates, FShowWelcomePage}));
  layout->addWidget(Group(Tr("File association"), {FAssociateButton, FDeassociateButton}));
  layout->addWidget(Group(Tr("History"), {FDeleteRecentFilesButton}));
  return page;
}

QWidget *TProgramOptionsDockForm::CreateSigningToolsPage() {
  FSigningToolsView = new QTreeWidget;
  FSigningToolsView->setRootIsDecorated(false);
  FSigningToolsView->setHeaderLabels({Tr("Name"), Tr("Command line")});
  FSigningToolsView->setSelectionBehavior(QAbstractItemView::SelectRows);
  ShowGridLines(FSigningToolsView);
  auto *add = new QPushButton(Tr("Add tool"));
  FEditToolButton = new QPushButton(Tr("Edit tool"));
  FRemoveToolButton = new QPushButton(Tr("Remove"));
  // Row -1 opens the form to add a new tool.
  connect(add, &QPushButton::clicked, this, [this] { ShowSigningToolForm(-1); });
  connect(FEditToolButton, &QPushButton::clicked, this, [this] { ShowSigningToolForm(SelectedSigningTool()); });
  connect(FSigningToolsView, &QTreeWidget::itemDoubleClicked, this,
          [this] { ShowSigningToolForm(SelectedSigningTool()); });
  connect(FRemoveToolButton, &QPushButton::clicked, this, &TProgramOptionsDockForm::RemoveSelectedSigningTool);
  // Edit and Remove are enabled only while a row is selected.
  connect(FSigningToolsView, &QTreeWidget::itemSelectionChanged, this, &TProgramOptionsDockForm::UpdateActions);
  auto *buttons = new QHBoxLayout;
  buttons->addWidget(add);
  buttons->addWidget(FEditToolButton);
  buttons->addWidget(FRemoveToolButton);
  buttons->addStretch(1);
  auto *page = new QWidget;
  auto *layout = new QVBoxLayout(page);
  layout->addLayout(buttons);
  layout->addWidget(FSigningToolsView);
  layout->addWidget(
      OptionsTip(Tr("The signing tools set here are chosen in the options of each app. Press F1 for help.")));
  return page;
}

QWidget *TProgramOptionsDockForm::CreateAIToolsPage() {
  FCodeGenTool = new QComboBox;
  FChatConvTool = new QComboBox;
  auto *page = new QWidget;
  auto *layout = new QVBoxLayout(page);
  auto *tools = new QGroupBox(Tr("Default tools"));
  auto *form = new QFormLayout(tools);
  form->addRow(Tr("For code generation"), FCodeGenTool);
  form->addRow(Tr("For chat conversation"), FChatConvTool);
  layout->addWidget(tools);
  layout->addWidget(OptionsLink(Tr("Press here if you want to configure the Ollama AI tool, for example."), this,
                                [this] { SetOptionTab(OllamaAIPage); }));
  return page;
}

QWidget *TProgramOptionsDockForm::CreateOllamaAIPage() {
  FOllamaUrl = new QLineEdit;
  FOllamaCodeGenModel = new QLineEdit;
  FOllamaChatConvModel = new QLineEdit;
  auto *api = new QGroupBox(Tr("API"));
  auto *apiForm = new QFormLayout(api);
  apiForm->addRow(Tr("Base URL"), FOllamaUrl);
  // Only the edit is changed here. The trailing slash is added to the URL when the options are
  // saved.
  apiForm->addRow(OptionsLink(Tr("Set default URL"), this, [this] { FOllamaUrl->setText(DefaultOllamaUrl); }));
  auto *page = new QWidget;
  auto *layout = new QVBoxLayout(page);
  layout->addWidget(api);
  layout->addWidget(ModelsGroup(FOllamaCodeGenModel, FOllamaChatConvModel, DefaultOllamaModel));
  layout->addWidget(
      OptionsLink(Tr("Ollama can be downloaded and run on this computer. Press here to visit its web site."), this,
                  [] { TSysUtils::ShellOpen(OllamaSite); }));
  return page;
}

QWidget *TProgramOptionsDockForm::CreateOpenAIPage() {
  FOpenAIKey = new QLineEdit;
  FOpenAICodeGenModel = new QLineEdit;
  FOpenAIChatConvModel = new QLineEdit;
  auto *api = new QGroupBox(Tr("API"));
  auto *apiForm = new QFormLayout(api);
  apiForm->addRow(Tr("API key (token)"), FOpenAIKey);
  auto *page = new QWidget;
  auto *layout = new QVBoxLayout(page);
  layout->addWidget(api);
  layout->addWidget(ModelsGroup(FOpenAICodeGenModel, FOpenAIChatConvModel, DefaultOpenAIModel));
  layout->addWidget(
      OptionsLink(Tr("The API key comes from the OpenAI web site: press here to visit it. The program does "
                     "not share your key; it only uses it through its OpenAI tool."),
                  this, [] { TSysUtils::ShellOpen(OpenAISite); }));
  return page;
}

// The history may have grown while the pane was out of sight, so its button is enabled anew at every showing.
void TProgramOptionsDockForm::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  // Later showings only refresh the button states, since the history can change while the pane is
  // hidden.
  if (FLoaded) {
    UpdateActions();
    return;
  }
  FLoaded = true;
  // The tool lists are filled before the bindings load, because ChoiceText looks the stored name
  // up among these items.
  for (QComboBox *box : {FCodeGenTool, FChatConvTool}) {
    box->clear();
    box->addItems(AIToolNames);
  }
  LoadProgramOptions();
  ShowFirstNode();
}

void TProgramOptionsDockForm::LoadProgramOptions() {
  LoadSigningTools();
  UpdateAssociationButtons();
  // The dark radio is bound; unticking it would not tick its partner, so the light one is set here.
  FLightTheme->setChecked(!FConfig.GUI.DarkTheme);
  FBindings.Load(FConfig);
  // This is called directly because the slider may not emit valueChanged during loading, which
  // would leave the label empty.
  ShowHintDuration(FHintDuration->value());
  UpdateActions();
}

// Entries that are no name and command line are not listed but kept, so that a save does not lose them.
void TProgramOptionsDockForm::LoadSigningTools() {
  FSigningTools.clear();
  FUnlistedSigningTools.clear();
  FSigningToolsView->clear();
  for (const QString &entry : FConfig.SigningTools.SigningTools) {
    // Each entry that FromEntry accepts becomes both a list row and an FSigningTools element, at
    // the same index.
    if (const std::optional<TSigningTool> tool = TSigningTool::FromEntry(entry))
      AddSigningTool(*tool);
    else
      FUnlistedSigningTools << entry;
  }
}

void TProgramOptionsDockForm::SaveOptionsFromMainForm() {
  SaveProgramOptions();
  emit AIToolsOptionsSaved();
  // AIToolsOptionsSaved has already fired before this write, so it fires even when the write
  // fails. On failure the config fields still hold the pane's values, but neither
  // ProgramOptionsSaved nor the panel follows.
  const auto saved = FConfig.SaveConfig();
  if (!saved) {
    if (I18nModule)
      I18nModule->ShowError(TStrUtils::FormatStr(Tr("Error: %s"), saved.error()));
    return;
  }
  emit ProgramOptionsSaved();
  PopupSavedPanel();
}

void TProgramOptionsDockForm::SaveProgramOptions() {
  SaveSigningTools();
  FBindings.Save(FConfig);
  // The slash is applied after the bindings have copied the edit's text in, so this result is what
  // gets written. The edit itself keeps what the user typed.
  FConfig.OllamaAIToolConfig.ApiUrl = TStrUtils::AddTrailingUrlSlash(FConfig.OllamaAIToolConfig.ApiUrl);
}

void TProgramOptionsDockForm::SaveSigningTools() {
  QStringList entries;
  for (const TSigningTool &tool : FSigningTools)
    entries << tool.ToEntry();
  // Listed tools come first and unreadable entries after them, so a load and save cycle can
  // reorder the two groups: [bad, A] becomes [A, bad].
  FConfig.SigningTools.SigningTools = entries + FUnlistedSigningTools;
}

void TProgramOptionsDockForm::ShowPageHelp(const QString &anchor) { emit HelpRequested(anchor); }

void TProgramOptionsDockForm::UpdateAssociationButtons() {
  const bool associated = TExtensionAssociation::IsAssociated();
  FAssociateButton->setEnabled(!associated);
  FDeassociateButton->setEnabled(associated);
}

void TProgramOptionsDockForm::UpdateActions() {
  // Deleting the history is enabled only while it has entries.
  FDeleteRecentFilesButton->setEnabled(!FConfig.RecentFiles.RecentOpenedFiles.isEmpty());
  const bool selected = SelectedSigningTool() >= 0;
  FEditToolButton->setEnabled(selected);
  FRemoveToolButton->setEnabled(selected);
}

void TProgramOptionsDockForm::ShowHintDuration(int seconds) {
  // The %d placeholder in the translated text is replaced as plain text, so 5 gives "5 seconds" in
  // English.
  FHintDurationLabel->setText(Tr("%d seconds").replace(QStringLiteral("%d"), QString::number(seconds)));
}

void TProgramOptionsDockForm::AddSigningTool(const TSigningTool &tool) {
  // FSigningTools and the view's top-level items stay in step. ReplaceSigningTool,
  // RemoveSigningTool and SelectedSigningTool all take a row as an index into both.
  FSigningTools << tool;
  new QTreeWidgetItem(FSigningToolsView, {tool.Name, tool.CommandLine});
}

void TProgramOptionsDockForm::ReplaceSigningTool(int row, const TSigningTool &tool) {
  FSigningTools[row] = tool;
  QTreeWidgetItem *item = FSigningToolsView->topLevelItem(row);
  item->setText(0, tool.Name);
  item->setText(1, tool.CommandLine);
}

void TProgramOptionsDockForm::RemoveSigningTool(int row) {
  FSigningTools.removeAt(row);
  delete FSigningToolsView->takeTopLevelItem(row);
  // After a removal the first row becomes current, or none when the list is now empty, since
  // topLevelItem(0) is then null.
  FSigningToolsView->setCurrentItem(FSigningToolsView->topLevelItem(0));
  UpdateActions();
}

int TProgramOptionsDockForm::SelectedSigningTool() const {
  const QList<QTreeWidgetItem *> selected = FSigningToolsView->selectedItems();
  // Returns the row of the first selected item, or -1 when nothing is selected.
  return selected.isEmpty() ? -1 : FSigningToolsView->indexOfTopLevelItem(selected.first());
}

// row -1 adds a tool.
void TProgramOptionsDockForm::ShowSigningToolForm(int row) {
  // A row past the end is ignored. The value -1 passes this check and means adding a tool.
  if (row >= FSigningTools.size())
    return;
  QStringList names;
  for (const TSigningTool &tool : FSigningTools)
    names << tool.Name;
  // The form receives the names of all current tools and, when editing, the tool's own name; when
  // adding, that name is empty.
  TAddSigningToolForm form(FConfig, names, row >= 0 ? FSigningTools[row].Name : QString(), this);
  if (row >= 0) {
    form.SigningToolNameEdit()->setText(FSigningTools[row].Name);
    form.SigningToolCmdEdit()->setText(FSigningTools[row].CommandLine);
  }
  // Help asked for from the form opens the same anchor as the signing tools node.
  connect(&form, &TAddSigningToolForm::HelpRequested, this, [this] { emit HelpRequested("#signing-options"); });
  // A cancelled form changes nothing. An accepted one changes only the list, and the config only
  // when the pane is next saved.
  if (form.exec() != QDialog::Accepted)
    return;
  const TSigningTool tool{form.SigningToolNameEdit()->text(), form.SigningToolCmdEdit()->text()};
  row >= 0 ? ReplaceSigningTool(row, tool) : AddSigningTool(tool);
}

void TProgramOptionsDockForm::RemoveSelectedSigningTool() {
  const int row = SelectedSigningTool();
  if (row < 0)
    return;
  // Without the I18n module there is no prompt, and the tool is removed at once.
  if (I18nModule && !I18nModule->Confirm(Tr("Confirm you want to delete the selected signing tool?"), TMsgDlgBtn::Yes))
    return;
  RemoveSigningTool(row);
}

} // namespace vantorel::ide
