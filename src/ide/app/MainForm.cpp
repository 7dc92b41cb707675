#include "ide/app/MainForm.h"

#include "ai/clients/OllamaAITools.h"
#include "ai/clients/OpenAITools.h"

#include "ide/app/MainActions.h"
#include "ide/compile/Clock.h"
#include "ide/compile/CompileRunner.h"
#include "ide/compile/ProgramMessagesDockForm.h"
#include "ide/editor/HighlightersModule.h"
#include "ide/dialogs/FormPlacement.h"
#include "ide/dialogs/NewAppIndexFileForm.h"
#include "ide/panes/AppMainDockForm.h"
#include "ide/panes/ProgramAICodGenDockForm.h"
#include "ide/panes/ProgramAIChatConvDockForm.h"
#include "ide/panes/ProgramAboutDockForm.h"
#include "ide/panes/ProgramHelpDockForm.h"
#include "ide/panes/ProgramWebBrowserDockForm.h"
#include "ide/panes/ProgramWelcomeDockForm.h"
#include "ide/panes/ProjectTrust.h"
#include "ide/project/AppModule.h"
#include "ide/project/AppsModule.h"
#include "ide/options/AppOptionsDockForm.h"
#include "ide/options/ProgramOptionsDockForm.h"
#include "ide/services/AppBatFileForm.h"
#include "ide/services/DesktopOpen.h"
#include "ide/services/ExitStart.h"
#include "ide/services/ReleaseUpdates.h"
#include "shared/compiler/RequisitesModule.h"
#include "shared/config/ProgramConfig.h"
#include "shared/core/Product.h"
#include "shared/core/ProgramPaths.h"
#include "shared/core/StrUtils.h"
#include "shared/core/WaitCursor.h"
#include "shared/i18n/I18nModule.h"
#include "ui/FormFont.h"
#include "ui/StylesUtils.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QCloseEvent>
#include <QDockWidget>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <QWindow>

namespace vantorel::ide {

namespace {

// At most this many dropped project files open at once.
constexpr int MaxDroppedFiles = 100;

// The window's designed bounds, used until a position has been saved.
constexpr QRect DesignedBounds(20, 20, 1427, 903);
// Of a screen too small for them (a small one, or any at a large scale), the share the window takes in their place,
// leaving room for the window manager's frame.
constexpr int SmallScreenShare = 90;

// The designed bounds where the primary screen's free area holds them with room for a frame; otherwise the window
// takes most of that area, in its middle, so no edge starts off the screen.
QRect StartBounds() {
  const QScreen *screen = QGuiApplication::primaryScreen();
  if (!screen)
    return DesignedBounds;
  const QRect area = screen->availableGeometry();
  if (area.contains(DesignedBounds.adjusted(0, 0, DesignedBounds.left(), 2 * DesignedBounds.top())))
    return DesignedBounds;
  QRect bounds(QPoint(), area.size() * SmallScreenShare / 100);
  bounds.moveCenter(area.center());
  return bounds;
}

// A pane that a later part of the program fills; until then the panel says so.
QWidget *PendingPane() {
  auto *label = new QLabel(Tr("This pane is not available yet."));
  label->setAlignment(Qt::AlignCenter);
  return label;
}

// A press in a panel out of sight (a tab behind another, auto-hidden) brings it forward; one in sight changes
// nothing, so the panel keeps the size the user gave it.
void ShowPressedPanel(TDockSite &site, TDockPanel *panel) {
  if (!panel->isVisible() || !site.IsShowing(panel))
    site.ShowPanel(panel);
}

bool IsProjectFileName(const QString &filePath) { return filePath.endsWith(QLatin1String(".vkr")); }

// The visual styles of the two themes.
const QString LightStyleName = QStringLiteral("Windows");
const QString DarkStyleName = QStringLiteral("Windows10 SlateGray");

} // namespace

TMainForm::TMainForm(TProgramConfig &config, QStringList arguments, TBrowserForms browserForms)
    : FConfig(config), FArguments(std::move(arguments)), FStartLanguage(config.GUI.Language),
      FStartTime(TClock::Current().Now()), FDialogs(this), FBrowserForms(std::move(browserForms)) {
  // Kept until the window ends, as the command-line compiler keeps its own.
  FRequisitesModule = std::make_unique<TRequisitesModule>();
  FRequisitesModule->OnRequisiteError = [](TRequisitesModule &) {
    if (I18nModule)
      I18nModule->ShowError(Tr("Keldane Vantorel detect a problem with the program requisites and cannot solve it. "
                               "Please, reinstall Keldane Vantorel. The program cannot continue and must be "
                               "terminated now."));
  };
  FRequisitesModule->CheckRequisites();
  ApplyVisualStyle();
  setupUI();
  FMessagesForm->Info(TStrUtils::FormatStr(Tr("Program starts at %s"), TClock::TimeText(FStartTime)));
  setWindowTitle(TStrUtils::FormatStr(Tr("Keldane Vantorel %s"), TProduct::Version()));
}

// Destroying the window hides its panels: their signals must not reach this window once it is half gone.
TMainForm::~TMainForm() {
  QAbstractEventDispatcher::instance()->disconnect(this);
  FDockSite->disconnect(this);
  FDockSite->DocumentArea()->disconnect(this);
  for (const auto &[id, panel] : FPanels)
    panel->disconnect(this);
  FAppsModule.reset();
  // The panes stop their requests on the way out, so they go while the tools objects still live.
  delete FAICodGenForm;
  delete FAIChatConvForm;
}

QAction *TMainForm::Action(TActionId id) const { return FActions->Action(id); }

// The dark theme keeps every panel docked: floating windows would take the system's light frames.
void TMainForm::ApplyVisualStyle() {
  TStylesUtils::TrySetStyle(FConfig.GUI.DarkTheme ? DarkStyleName : LightStyleName, true);
}

void TMainForm::setupUI() {
  setObjectName(QStringLiteral("MainForm"));
  setFont(TFormFont::OfPoints(QStringLiteral("Tahoma"), 8));
  setGeometry(StartBounds());
  FActions = new TMainActions(*this, FImages);
  FDockSite = new TDockSite(*this);
  // Before any pane that colours code or asks an AI tool.
  FHighlightersModule = std::make_unique<THighlightersModule>();
  FOllamaAITools = std::make_unique<ai::TOllamaAITools>(FConfig.OllamaAIToolConfig.ApiUrl);
  FOpenAITools = std::make_unique<ai::TOpenAITools>(FConfig.OpenAIToolConfig.ApiKey);
  setupDockPanels();
  PrepareWindowsForPages();
  setupCompile();
  FProjectTrust = std::make_shared<TProjectTrust>(FConfig.TrustedProjects);
  FAppsModule = std::make_unique<TAppsModule>(*FDockSite, FDialogs, FConfig.RecentFiles,
                                              FImages.Image(QStringLiteral("application_add")),
                                              TAppPreviewHost{FBrowserForms.CreateBrowserForm, this, FProjectTrust});
  setupMenuBar();
  setupToolBar();
  setupTabMenu();
  setupCommands();
  connect(FAppsModule.get(), &TAppsModule::AppsChanged, this, &TMainForm::UpdateActions);
  connect(FAppsModule.get(), &TAppsModule::RecentFilesChanged, this, &TMainForm::UpdateRecentFilesToolbarItems);
  connect(FAppsModule.get(), &TAppsModule::Information, this, [this](const QString &line) {
    FMessagesForm->Info(line);
    FDockSite->ShowPanel(Panel(TDockPanelId::Messages));
  });
  connect(FDockSite, &TDockSite::PanelsChanged, this, &TMainForm::UpdateActions);
  // What a command depends on changes in many places (a project saved for the first time, a build ending, a pane
  // shown): the commands follow it whenever the program has nothing else to do, tool bar and menus alike.
  connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
          &TMainForm::UpdateActions);
  UpdateActions();
}

// The design layout: the documents as one tab group with only the welcome page open, the messages on a strip
// below them, the two AI tools closed at the right; the tool panels auto-hide. A saved layout replaces it when the
// window first shows.
void TMainForm::setupDockPanels() {
  for (const TDockPanelInfo &info : DockPanelInfos) {
    auto *panel = new TDockPanel(info.Kind);
    panel->setObjectName(QString::fromLatin1(info.ObjectName));
    panel->SetCaption(Tr(info.Caption));
    panel->SetImage(FImages.Image(QString::fromLatin1(info.ImageName)));
    panel->SetContent(CreatePane(info.Id));
    FPanels[info.Id] = panel;
    if (info.Kind == TDockPanelKind::Document) {
      FDockSite->AddDocumentPanel(panel);
      continue;
    }
    const bool messages = info.Id == TDockPanelId::Messages;
    FDockSite->AddToolPanel(panel, messages ? Qt::BottomDockWidgetArea : Qt::RightDockWidgetArea, panel->objectName());
    if (FConfig.GUI.DarkTheme)
      FDockSite->DockOf(panel)->setFeatures(FDockSite->DockOf(panel)->features() & ~QDockWidget::DockWidgetFloatable);
    FDockSite->SetAutoHide(panel, true);
    if (!messages)
      FDockSite->ClosePanel(panel);
  }
  FDockSite->DockAsTabbedDoc(Panel(TDockPanelId::Welcome));
  FDockSite->SetExtent(Panel(TDockPanelId::Messages), 161);
  FDockSite->SetExtent(Panel(TDockPanelId::AIChatConv), 535);
  FDockSite->SetExtent(Panel(TDockPanelId::AICodGen), 535);
  // Entering a program document other than the help leaves no project current. The tool panels (messages, AI
  // tools) keep it: they work beside the project, so Compile and F9 still build it from there.
  for (const TDockPanelId id :
       {TDockPanelId::About, TDockPanelId::ProgramOptions, TDockPanelId::Welcome, TDockPanelId::WebBrowser})
    connect(Panel(id), &TDockPanel::Entered, this, &TMainForm::ProgramPanelEnter);
}

// The main window and the chat panel, which may float as a window of its own, keep one native window each (and the
// keyboard focus) when their first page appears.
void TMainForm::PrepareWindowsForPages() {
  if (!FBrowserForms.PrepareWindow)
    return;
  FBrowserForms.PrepareWindow(*this);
  FBrowserForms.PrepareWindow(*FDockSite->DockOf(Panel(TDockPanelId::AIChatConv)));
}

QWidget *TMainForm::CreatePane(TDockPanelId id) {
  if (QWidget *pane = CreatePagePane(id))
    return pane;
  if (id == TDockPanelId::ProgramOptions) {
    FProgramOptionsForm = new TProgramOptionsDockForm(FConfig);
    connect(FProgramOptionsForm, &TProgramOptionsDockForm::AIToolsOptionsSaved, this, &TMainForm::UpdateAITools);
    connect(FProgramOptionsForm, &TProgramOptionsDockForm::ProgramOptionsSaved, this,
            &TMainForm::UpdateProgramOptionsAfterSave);
    connect(FProgramOptionsForm, &TProgramOptionsDockForm::RecentFilesCleared, this,
            &TMainForm::UpdateRecentFilesToolbarItems);
    connect(FProgramOptionsForm, &TProgramOptionsDockForm::PanelShowRequested, this,
            [this] { ShowPressedPanel(*FDockSite, Panel(TDockPanelId::ProgramOptions)); });
    connect(FProgramOptionsForm, &TProgramOptionsDockForm::HelpRequested, this,
            [this](const QString &anchor) { ShowHelpTopic(QStringLiteral("program-options.html"), anchor); });
    return FProgramOptionsForm;
  }
  if (id == TDockPanelId::AICodGen) {
    FAICodGenForm =
        new TProgramAICodGenDockForm(FConfig, *FOllamaAITools, *FOpenAITools, *FHighlightersModule, FImages);
    connect(FAICodGenForm, &TAIPromptDockForm::HelpRequested, this, &TMainForm::ShowHelpTopic);
    return FAICodGenForm;
  }
  if (id == TDockPanelId::AIChatConv) {
    FAIChatConvForm = new TProgramAIChatConvDockForm(FConfig, *FOllamaAITools, *FOpenAITools, FImages,
                                                     [this](QWidget *parent) -> IDesignBrowserForm * {
                                                       if (!FBrowserForms.CreateDesignBrowserForm)
                                                         return nullptr;
                                                       return FBrowserForms.CreateDesignBrowserForm(parent);
                                                     });
    connect(FAIChatConvForm, &TAIPromptDockForm::HelpRequested, this, &TMainForm::ShowHelpTopic);
    return FAIChatConvForm;
  }
  if (id != TDockPanelId::Messages)
    return PendingPane();
  FMessagesForm = new TProgramMessagesDockForm;
  return FMessagesForm;
}

QWidget *TMainForm::CreatePagePane(TDockPanelId id) {
  if (!FBrowserForms.CreateBrowserForm)
    return nullptr;
  const auto browserForm = [this] { return FBrowserForms.CreateBrowserForm(nullptr); };
  TProgramPageDockForm *pane = nullptr;
  if (id == TDockPanelId::Help)
    pane = new TProgramHelpDockForm(browserForm(), FImages, FConfig);
  else if (id == TDockPanelId::Welcome)
    pane = new TProgramWelcomeDockForm(browserForm(), FImages, FConfig);
  else if (id == TDockPanelId::About)
    pane = new TProgramAboutDockForm(browserForm(), FImages, FConfig);
  else if (id == TDockPanelId::WebBrowser)
    pane = new TProgramWebBrowserDockForm(browserForm(), FImages);
  if (pane)
    FPagePanes[id] = pane;
  return pane;
}

TProgramPageDockForm *TMainForm::PagePane(TDockPanelId id) const {
  const auto pane = FPagePanes.find(id);
  return pane == FPagePanes.end() ? nullptr : pane->second;
}

void TMainForm::ShowPagePanel(TDockPanelId id, const QString &address) {
  FDockSite->DockAsTabbedDoc(Panel(id));
  if (TProgramPageDockForm *pane = PagePane(id))
    pane->ShowPage(address);
}

void TMainForm::ShowHomePage(TDockPanelId id) {
  FDockSite->DockAsTabbedDoc(Panel(id));
  if (TProgramPageDockForm *pane = PagePane(id))
    pane->GoHome();
}

void TMainForm::ShowHelpTopic(const QString &topic, const QString &anchor) {
  if (!FDockSite->IsShowing(Panel(TDockPanelId::Help)))
    FDockSite->DockAsTabbedDoc(Panel(TDockPanelId::Help));
  if (auto *help = static_cast<TProgramHelpDockForm *>(PagePane(TDockPanelId::Help)))
    help->ShowHelpTopic(topic, anchor);
}

void TMainForm::setupCompile() {
  // The build's texts go the way of the IDE's own.
  FCompileRunner = new TCompileRunner(*FMessagesForm, *this, FConfig.SigningTools, &TI18nModule::Tr, this);
  connect(FCompileRunner, &TCompileRunner::MessagesWanted, this, [this] {
    FDockSite->ShowPanel(Panel(TDockPanelId::Messages));
    UpdateActions();
  });
}

void TMainForm::AddActionItems(QWidget *target, std::initializer_list<std::optional<TActionId>> items) {
  for (const auto &item : items) {
    if (item) {
      target->addAction(Action(*item));
      continue;
    }
    auto *separator = new QAction(target);
    separator->setSeparator(true);
    target->addAction(separator);
  }
}

void TMainForm::setupMenuBar() {
  using enum TActionId;
  constexpr std::nullopt_t line = std::nullopt;
  menuBar()->setFont(TFormFont::OfPoints(QStringLiteral("Segoe UI"), 9));
  const auto addMenu = [this](const char *caption, std::initializer_list<std::optional<TActionId>> items) {
    QMenu *menu = menuBar()->addMenu(Tr(caption));
    menu->setFont(menuBar()->font()); // a menu is a window of its own and takes no font from the bar
    AddActionItems(menu, items);
  };
  addMenu("&File", {NewApp, RecentFiles, line, Open, AppSamples, line, Save, SaveAs, SaveAll, line, Close, CloseOthers,
                    CloseAll, line, Exit});
  addMenu("&View", {WelcomeDockView, MessagesDockView});
  addMenu("&App", {AppOptions, line, OpenAppFolder});
  addMenu("&Run", {CompileApp});
  addMenu("&Tools", {ProgramOptions, line, CreateAppBat, line, AIToolsCodGen, AIToolsChatConv});
  addMenu("&Help", {ProgramHelp, HelpInBrowser, line, ProgramHistory, ProgramLicense, line, KeldaneWebsite, line,
                    CheckForUpdates, line, ProgramAbout});
  FRecentFilesMenu = new QMenu(this);
  FRecentFilesMenu->setFont(menuBar()->font());
  Action(RecentFiles)->setMenu(FRecentFilesMenu);
}

void TMainForm::setupToolBar() {
  QToolBar *toolBar = addToolBar(Tr("Commands"));
  toolBar->setObjectName(QStringLiteral("MainActionsToolbar"));
  toolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
  using enum TActionId;
  constexpr std::nullopt_t line = std::nullopt;
  AddActionItems(toolBar, {NewApp, RecentFiles, line, Open, AppSamples, line, Save, SaveAs, SaveAll, line, AppOptions,
                           OpenAppFolder, line, CompileApp, line, ProgramOptions});
  // The button opens the newest project; its arrow lists them all.
  if (auto *button = qobject_cast<QToolButton *>(toolBar->widgetForAction(Action(RecentFiles))))
    button->setPopupMode(QToolButton::MenuButtonPopup);
}

// Right-clicking the documents offers the project commands.
void TMainForm::setupTabMenu() {
  QTabWidget *documents = FDockSite->DocumentArea();
  documents->setContextMenuPolicy(Qt::ActionsContextMenu);
  using enum TActionId;
  constexpr std::nullopt_t line = std::nullopt;
  AddActionItems(documents, {NewApp, line, Open, line, Save, SaveAs, SaveAll, line, Close, CloseOthers, CloseAll});
  connect(documents, &QTabWidget::currentChanged, this, &TMainForm::UpdateActions);
}

// Close closes the current project; without one, the document in front when its tab can be closed, as its close
// button does (the welcome page, the help, ...).
void TMainForm::CloseCurrent() {
  if (TAppModule *app = FAppsModule->CurrentApp())
    app->Close();
  else if (TDockPanel *document = ClosableDocument())
    FDockSite->ClosePanel(document);
}

TDockPanel *TMainForm::ClosableDocument() const {
  TDockPanel *document = FDockSite->CurrentDocument();
  return document != nullptr && document->Closable() ? document : nullptr;
}

void TMainForm::Connect(TActionId id, void (TMainForm::*slot)()) {
  connect(Action(id), &QAction::triggered, this, slot);
}

void TMainForm::setupCommands() {
  using enum TActionId;
  const auto onTrigger = [this](TActionId id, auto &&handler) {
    connect(Action(id), &QAction::triggered, this, std::forward<decltype(handler)>(handler));
  };
  const auto showPanel = [this](TDockPanelId id) { return [this, id] { FDockSite->ShowPanel(Panel(id)); }; };
  const auto shellOpen = [this](auto path) { return [this, path] { TDesktopOpen::OpenPath(path(), this); }; };

  Connect(NewApp, &TMainForm::NewAppActionExecute);
  onTrigger(RecentFiles, [this] { OpenRecentFile(FConfig.RecentFiles.RecentOpenedFiles.value(0)); });
  onTrigger(Open, [this] {
    FAppsModule->OpenApps();
    UpdateRecentFilesToolbarItems();
  });
  Connect(AppSamples, &TMainForm::OpenSamplesFolder);
  Connect(Save, &TMainForm::SaveCurrent);
  onTrigger(SaveAs, [this] {
    if (TAppModule *app = FAppsModule->CurrentApp())
      app->SaveAs();
  });
  onTrigger(SaveAll, [this] { FAppsModule->SaveAll(); });
  Connect(Close, &TMainForm::CloseCurrent);
  Connect(CloseOthers, &TMainForm::CloseOthers);
  onTrigger(CloseAll, [this] { FAppsModule->CloseAll(); });
  onTrigger(Exit, [this] { close(); });
  onTrigger(WelcomeDockView, [this] { ShowHomePage(TDockPanelId::Welcome); });
  onTrigger(MessagesDockView, showPanel(TDockPanelId::Messages));
  Connect(AppOptions, &TMainForm::AppOptionsActionExecute);
  onTrigger(OpenAppFolder, [this] {
    if (TAppModule *app = FAppsModule->CurrentApp())
      TDesktopOpen::OpenPath(QFileInfo(app->Project().IndexHtmlFilePath).absolutePath(), this);
  });
  Connect(CompileApp, &TMainForm::CompileAppActionExecute);
  // As the app options do, the options open with the keys in their tree, so F1 is at hand.
  onTrigger(ProgramOptions, [this] {
    FDockSite->ShowPanel(Panel(TDockPanelId::ProgramOptions));
    FProgramOptionsForm->TreeView()->setFocus();
    FProgramOptionsForm->SetOptionTab(FProgramOptionsForm->CurrentPage());
  });
  Connect(CreateAppBat, &TMainForm::ShowAppBatFile);
  // Every press puts the keys into the tool's prompt (the pane's stand-in for the focus), wherever they were, so
  // what the user types next lands there.
  onTrigger(AIToolsCodGen, [this] {
    FDockSite->ShowPanel(Panel(TDockPanelId::AICodGen));
    FAICodGenForm->setFocus();
  });
  onTrigger(AIToolsChatConv, [this] {
    FAIChatConvForm->LoadChatBrowser();
    FDockSite->ShowPanel(Panel(TDockPanelId::AIChatConv));
    FAIChatConvForm->setFocus();
  });
  onTrigger(ProgramHelp, [this] { ShowHomePage(TDockPanelId::Help); });
  onTrigger(HelpInBrowser, shellOpen([this] {
              return TProgramPaths::GetProgramHelpFilePath(FConfig.GUI.Language, QStringLiteral("index.html"));
            }));
  onTrigger(ProgramHistory, shellOpen(&TProgramPaths::GetProgramHistoryPath));
  onTrigger(ProgramLicense, shellOpen(&TProgramPaths::GetProgramLicensePath));
  onTrigger(KeldaneWebsite, [this] {
    Panel(TDockPanelId::WebBrowser)->SetCaption(Tr("Web Browser"));
    const QString theme = FConfig.GUI.DarkTheme ? QStringLiteral("?theme=dark") : QStringLiteral("?theme=light");
    ShowPagePanel(TDockPanelId::WebBrowser, TProduct::Website() + theme);
  });
  FReleaseUpdates = new TReleaseUpdates(*this, FConfig);
  connect(FReleaseUpdates, &TReleaseUpdates::Information, FMessagesForm,
          qOverload<const QString &>(&TProgramMessagesDockForm::Info));
  FVersionTimer = new QTimer(this);
  FVersionTimer->setSingleShot(true);
  FVersionTimer->setInterval(3000);
  connect(FVersionTimer, &QTimer::timeout, FReleaseUpdates, &TReleaseUpdates::CheckAtStart);
  // The delay rule watches the mouse from the start, in every run.
  qApp->installEventFilter(this);
  onTrigger(CheckForUpdates, [this] { FReleaseUpdates->CheckForUpdates(); });
  onTrigger(ProgramAbout, [this] { ShowHomePage(TDockPanelId::About); });
}

void TMainForm::UpdateActions() {
  using enum TActionId;
  const TAppModule *app = FAppsModule->CurrentApp();
  const bool current = app != nullptr;
  const qsizetype count = FAppsModule->AppsList().size();
  Action(RecentFiles)->setEnabled(!FConfig.RecentFiles.RecentOpenedFiles.isEmpty());
  Action(Save)->setEnabled(current || FDockSite->IsShowing(Panel(TDockPanelId::ProgramOptions)));
  for (const TActionId id : {SaveAs, SaveAll})
    Action(id)->setEnabled(current);
  Action(Close)->setEnabled(current || ClosableDocument() != nullptr);
  Action(CloseOthers)->setEnabled(current && count > 1);
  Action(CloseAll)->setEnabled(count > 0);
  Action(AppOptions)->setEnabled(current && !app->FilePath().isEmpty());
  Action(CreateAppBat)->setEnabled(current && !app->FilePath().isEmpty());
  Action(OpenAppFolder)->setEnabled(current && !app->Project().IndexHtmlFilePath.isEmpty());
  Action(CompileApp)->setEnabled(current && !IsCompiling());
}

bool TMainForm::IsCompiling() const { return FCompileRunner->IsCompiling(); }

// The build reads the project file: a project never saved is saved first; any other builds as last saved.
void TMainForm::CompileAppActionExecute() {
  TAppModule *app = FAppsModule->CurrentApp();
  if (app == nullptr || IsCompiling())
    return;
  if (app->FilePath().isEmpty() && app->Save() != TAppModule::TSaveResult::Saved)
    return;
  if (!TrustedToBuild(*app))
    return;
  CompileCurrentApp();
}

// The folder is the one the build packs, from the project file as the build reads it. What the compiler refuses
// anyway (a file it cannot read, an index page in no folder) asks nothing.
bool TMainForm::TrustedToBuild(TAppModule &app) {
  const auto project = TAppModule::ReadProjectFile(app.FilePath());
  if (!project || project->IndexHtmlFilePath.isEmpty())
    return true;
  const QString folder = QFileInfo(project->IndexHtmlFilePath).absolutePath();
  if (!QFileInfo(folder).isDir() || FProjectTrust->IsTrusted(folder))
    return true;
  TAppIndexDockForm *preview = app.AppIndexDockForm();
  const QPointer<TMainForm> self(this);
  if (preview->ConfirmTrust && preview->ConfirmTrust(folder)) {
    if (self)
      FProjectTrust->Trust(folder);
    return self && FProjectTrust->IsTrusted(folder);
  }
  if (!self)
    return false;
  preview->ShowRestriction(Tr("building the app"));
  FDockSite->ShowPanel(Panel(TDockPanelId::Messages));
  FMessagesForm->ResetCompilation();
  FMessagesForm->Error(Tr("The app was not built: its folder is not trusted."));
  return false;
}

bool TMainForm::CompileCurrentApp() {
  const TAppModule *app = FAppsModule->CurrentApp();
  if (app == nullptr)
    return false;
  const bool success = FCompileRunner->CompileCurrentApp(app->FilePath(), app->AppName());
  UpdateActions();
  // The build has cleaned up: the close the user asked for during it goes on now, from the main loop.
  if (std::exchange(FCloseAfterBuild, false))
    QTimer::singleShot(0, this, &QWidget::close);
  return success;
}

void TMainForm::NewAppActionExecute() {
  TNewAppIndexFileForm form(FConfig, this);
  connect(&form, &TNewAppIndexFileForm::OpenSampleRequested, this, &TMainForm::OpenSamplesFolder);
  if (form.exec() == QDialog::Accepted)
    FAppsModule->CreateApp(form.IndexHtmlFilePath());
}

// Where the desktop cannot show the samples, the Open dialog shows them.
void TMainForm::OpenSamplesFolder() {
  const QString samples = TProgramPaths::GetUserSamplesDirPath();
  TDesktopOpen::OpenPath(samples, this, [this, samples] {
    FAppsModule->OpenApps(samples);
    UpdateRecentFilesToolbarItems();
  });
}

void TMainForm::ShowAppBatFile() {
  const TAppModule *app = FAppsModule->CurrentApp();
  if (!app || app->FilePath().isEmpty())
    return;
  TAppBatFileForm form(FConfig, app->FilePath(), this);
  connect(&form, &TAppBatFileForm::HelpRequested, this,
          [this] { ShowHelpTopic(QStringLiteral("cli-compiler.html"), QString()); });
  form.exec();
}

void TMainForm::ProgramPanelEnter() { FAppsModule->SetCurrentApp(nullptr); }

void TMainForm::SaveCurrent() {
  TAppModule *app = FAppsModule->CurrentApp();
  if (!app) {
    if (FDockSite->IsShowing(Panel(TDockPanelId::ProgramOptions))) {
      const TWaitCursor cursor;
      FProgramOptionsForm->SaveOptionsFromMainForm();
    }
    return;
  }
  TAppMainDockForm *inner = app->DockForm();
  auto *options = qobject_cast<TAppOptionsDockForm *>(inner->AppOptionsDockPanel()->Content());
  if (app->Save() != TAppModule::TSaveResult::Failed && options &&
      inner->DockSite().IsShowing(inner->AppOptionsDockPanel()) && options->SaveOptionsFromMainForm())
    app->Save();
  UpdateRecentFilesToolbarItems();
}

// The options pane shows with its tree focused, on the page it was on.
void TMainForm::AppOptionsActionExecute() {
  TAppModule *app = FAppsModule->CurrentApp();
  if (!app || app->FilePath().isEmpty())
    return;
  TDockPanel *panel = app->DockForm()->AppOptionsDockPanel();
  auto *form = qobject_cast<TAppOptionsDockForm *>(panel->Content());
  if (!form) {
    form = new TAppOptionsDockForm(*app, FConfig.SigningTools.SigningTools, *FHighlightersModule, FConfig.GUI.DarkTheme,
                                   FAppsModule->Dialogs());
    connect(form, &TAppOptionsDockForm::HelpRequested, this, &TMainForm::ShowHelpTopic);
    connect(form, &TAppOptionsDockForm::PanelShowRequested, form,
            [app, panel] { ShowPressedPanel(app->DockForm()->DockSite(), panel); });
    connect(form, &TAppOptionsDockForm::SigningToolsRequested, this, [this] {
      FDockSite->ShowPanel(Panel(TDockPanelId::ProgramOptions));
      FProgramOptionsForm->SetOptionTab(TProgramOptionsDockForm::SigningToolsPage);
    });
    panel->SetContent(form);
  }
  app->DockForm()->DockSite().ShowPanel(panel);
  form->TreeView()->setFocus();
  form->SetOptionTab(form->CurrentPage());
}

// Every project but the current one, the last opened first.
void TMainForm::CloseOthers() {
  TAppModule *current = FAppsModule->CurrentApp();
  const QList<TAppModule *> apps = FAppsModule->AppsList();
  for (auto app = apps.crbegin(); app != apps.crend(); ++app)
    if (*app != current)
      (*app)->Close();
}

void TMainForm::UpdateRecentFilesToolbarItems() {
  FRecentFilesMenu->clear();
  const QStringList &recent = FConfig.RecentFiles.RecentOpenedFiles;
  Action(TActionId::RecentFiles)->setEnabled(!recent.isEmpty());
  if (recent.isEmpty())
    return;
  for (const QString &filePath : recent) {
    if (!QFileInfo::exists(filePath))
      continue;
    QAction *item = FRecentFilesMenu->addAction(filePath);
    item->setToolTip(filePath);
    connect(item, &QAction::triggered, this, [this, filePath] { OpenRecentFile(filePath); });
  }
  FRecentFilesMenu->addSeparator();
}

void TMainForm::OpenRecentFile(const QString &filePath) {
  if (QFileInfo::exists(filePath))
    FAppsModule->OpenApp(filePath);
  else if (I18nModule)
    I18nModule->ShowWarning(TStrUtils::FormatStr(Tr("Missing \"%s\""), filePath));
}

void TMainForm::CmdLineReceived(const QStringList &arguments) {
  if (isMinimized())
    showNormal();
  raise();
  activateWindow();
  if (!arguments.isEmpty())
    FAppsModule->OpenApp(arguments.first());
}

void TMainForm::showEvent(QShowEvent *event) {
  TForm<QMainWindow>::showEvent(event);
  if (!std::exchange(FShown, true))
    FormShow();
}

void TMainForm::FormShow() {
  setAcceptDrops(true);
  const qint64 elapsed = FStartTime.msecsTo(TClock::Current().Now());
  FMessagesForm->Info(TStrUtils::FormatStr(Tr("Program started. Elapsed time: %s"), TStrUtils::FormatElapsed(elapsed)));
  RestoreWindowPosition();
  LoadLayoutFile();
  // A welcome panel left open by the saved layout shows its page too.
  if (FConfig.Behaviour.ShowWelcomePage || FDockSite->IsOpen(Panel(TDockPanelId::Welcome)))
    ShowHomePage(TDockPanelId::Welcome);
  ShowRandomGreeting();
  UpdateRecentFilesToolbarItems();
  // The project opens from the event loop, once the window is up.
  if (!FArguments.isEmpty() && IsProjectFileName(FArguments.first()))
    QTimer::singleShot(1, this, [this] { FAppsModule->OpenApp(FArguments.first()); });
  else if (FConfig.Behaviour.CheckForNewReleasesAtStart) // once the start-up work is behind the user
    FVersionTimer->start();
}

// The mouse over the docking area: the application sees every move, also over widgets that do not track the mouse.
bool TMainForm::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() == QEvent::MouseMove && watched->isWidgetType() && IsInDockSite(*static_cast<QWidget *>(watched)))
    DockSiteMouseMove(mapFromGlobal(static_cast<QMouseEvent *>(event)->globalPosition().toPoint()).x());
  return TForm<QMainWindow>::eventFilter(watched, event);
}

// The docking area is all of the window but its menu bar and its tool bar.
bool TMainForm::IsInDockSite(const QWidget &widget) const {
  if (widget.window() != this)
    return false;
  for (const QWidget *inner = &widget; inner != nullptr && inner != this; inner = inner->parentWidget())
    if (inner == menuWidget() || inner->objectName() == QLatin1String("MainActionsToolbar"))
      return false;
  return true;
}

// A user who moves the mouse sideways over the panels has started working: the start-up release check would only
// interrupt, so it is not made in this run. Up and down moves do not count.
void TMainForm::DockSiteMouseMove(int x) {
  if (FFirstMouseXMovement == -1 || FFirstMouseXMovement == x) {
    FFirstMouseXMovement = x;
    return;
  }
  FVersionTimer->stop();
  qApp->removeEventFilter(this);
}

// The next request of either pane goes to the new address, with the new key.
void TMainForm::UpdateAITools() {
  for (ai::TChatRequest *request : {&FOllamaAITools->ChatRequest(), &FOllamaAITools->CodeRequest()})
    request->SetApiUrl(FConfig.OllamaAIToolConfig.ApiUrl);
  for (ai::openai::TOpenAI *request : {&FOpenAITools->ChatRequest(), &FOpenAITools->CodeRequest()})
    request->SetApiKey(FConfig.OpenAIToolConfig.ApiKey);
}

// The style is applied at start only (panels and pages painted in the old one would stay so), so a new theme
// offers to restart. The new instance starts once this one has saved its configuration and left its lock.
void TMainForm::UpdateProgramOptionsAfterSave() {
  ReloadWelcomePage();
  const QString question = RestartQuestion();
  // A running build refuses the restart, as a running answer does: its own question is for the user's close.
  if (!question.isEmpty() && ConfirmRestart(question) && !IsCompiling() && close())
    TExitStart::Request(QCoreApplication::applicationFilePath());
}

// The page shows the new options (its theme).
void TMainForm::ReloadWelcomePage() {
  if (TProgramPageDockForm *welcome = PagePane(TDockPanelId::Welcome))
    welcome->GoHome();
}

bool TMainForm::ThemeNeedsRestart() const {
  const QString style = TStylesUtils::GetActiveTheme();
  return (style == LightStyleName && FProgramOptionsForm->DarkThemeRadioButton()->isChecked()) ||
         (style == DarkStyleName && FProgramOptionsForm->LightThemeRadioButton()->isChecked());
}

// The interface's texts are translated when its windows are made, so a new language, like a new theme, shows
// from the next start on; the pages follow at once.
QString TMainForm::RestartQuestion() const {
  if (ThemeNeedsRestart())
    return Tr("The interface option theme require to restart the program, do you want to restart now?");
  if (FConfig.GUI.Language != FStartLanguage)
    return Tr("The new interface language requires a restart of the program. Do you want to restart now?");
  return {};
}

// The box is shown even where the platform counts as no display: the IDE only runs with a display, and a box
// that answered by itself would restart the program unasked.
bool TMainForm::ConfirmRestart(const QString &question) {
  if (!I18nModule)
    return false;
  const std::unique_ptr<QMessageBox> box = I18nModule->CreateMessageBox(
      question, TMsgDlgType::Confirmation, {TMsgDlgBtn::Yes, TMsgDlgBtn::No}, TMsgDlgBtn::Yes);
  TMessageDialog::Exec(*box);
  // Yes is the default button; closing the box answers No.
  const QAbstractButton *clicked = box->clickedButton();
  return clicked != nullptr && clicked == box->defaultButton();
}

void TMainForm::ShowRandomGreeting() {
  static const char *const greetings[] = {"Welcome to Keldane Vantorel!", "Enjoy your development session!",
                                          "Thanks for creating with Keldane!"};
  FMessagesForm->Info(Tr(greetings[QRandomGenerator::global()->bounded(int(std::size(greetings)))]));
}

void TMainForm::closeEvent(QCloseEvent *event) {
  // A running build still writes to the messages pane and the projects: the window closes once it has ended.
  if (IsCompiling()) {
    event->ignore();
    // Asked once: a second close while the question shows, or after Yes, changes nothing.
    if (FCloseAfterBuild || std::exchange(FAskingToCancelBuild, true))
      return;
    FCloseAfterBuild = ConfirmCancelBuildAndClose();
    FAskingToCancelBuild = false;
    if (FCloseAfterBuild)
      FCompileRunner->Cancel();
    return;
  }
  if (!FormCloseQuery()) {
    event->ignore();
    return;
  }
  FormClose();
  event->accept();
}

// A running answer still writes to its pane, so the window stays until it ends.
bool TMainForm::FormCloseQuery() {
  return !FOllamaAITools->IsRunning() && !FOpenAITools->IsRunning() && FAppsModule->CloseAll();
}

// Shown as the restart question is, wherever the platform counts as no display. No, the default and the answer of
// closing the box, keeps the build and the window; the other button is Yes.
bool TMainForm::ConfirmCancelBuildAndClose() {
  if (!I18nModule)
    return false;
  const std::unique_ptr<QMessageBox> box =
      I18nModule->CreateMessageBox(Tr("A build is running. Do you want to cancel it and close the program?"),
                                   TMsgDlgType::Confirmation, {TMsgDlgBtn::Yes, TMsgDlgBtn::No}, TMsgDlgBtn::No);
  TMessageDialog::Exec(*box);
  const QAbstractButton *clicked = box->clickedButton();
  return clicked != nullptr && clicked != box->defaultButton();
}

void TMainForm::FormClose() {
  SaveWindowPosition();
  for (const TDockPanelId id : {TDockPanelId::Help, TDockPanelId::About, TDockPanelId::ProgramOptions,
                                TDockPanelId::WebBrowser, TDockPanelId::AICodGen, TDockPanelId::AIChatConv})
    FDockSite->ClosePanel(Panel(id));
  SaveLayoutFile();
}

void TMainForm::RestoreWindowPosition() { TFormPlacement::Restore(*this, FConfig.MainForm.Position); }

void TMainForm::SaveWindowPosition() { TFormPlacement::Save(*this, FConfig.MainForm.Position); }

QString TMainForm::LayoutFilePath() const {
  return TProgramPaths::GetUserConfigDir() + QStringLiteral("ProgramLayout.xml");
}

// A layout file that cannot be used leaves the design layout; start-up goes on.
void TMainForm::LoadLayoutFile() {
  if (!QFileInfo::exists(LayoutFilePath()))
    return;
  const auto layout = TProgramLayout::ReadFromFile(LayoutFilePath());
  if (layout)
    FDockSite->LoadLayout(*layout, FPanels);
  else
    qWarning("The saved layout is not used: %s", qUtf8Printable(layout.error()));
}

void TMainForm::SaveLayoutFile() {
  if (const auto written = FDockSite->SaveLayout(FPanels).WriteToFile(LayoutFilePath()); !written)
    qWarning("The layout cannot be saved: %s", qUtf8Printable(written.error()));
}

void TMainForm::dragEnterEvent(QDragEnterEvent *event) {
  if (event->mimeData()->hasUrls())
    event->acceptProposedAction();
}

void TMainForm::dropEvent(QDropEvent *event) {
  QStringList filePaths;
  for (const QUrl &url : event->mimeData()->urls())
    if (url.isLocalFile())
      filePaths << url.toLocalFile();
  event->acceptProposedAction();
  // Opening may ask questions: not while the drag source waits for the drop to finish.
  QTimer::singleShot(0, this, [this, filePaths] { OpenDroppedFiles(filePaths); });
}

void TMainForm::OpenDroppedFiles(const QStringList &filePaths) {
  QStringList accepted;
  for (const QString &filePath : filePaths) {
    if (IsProjectFileName(filePath))
      accepted << filePath;
    if (accepted.size() == MaxDroppedFiles)
      break;
  }
  if (accepted.isEmpty()) {
    if (I18nModule)
      I18nModule->ShowMessage(Tr("You drop here unsupported files!") + QStringLiteral("\n\n") +
                              Tr("We can handle \".vkr\" files"));
    return;
  }
  for (const QString &filePath : accepted)
    FAppsModule->OpenApp(filePath);
}

} // namespace vantorel::ide
