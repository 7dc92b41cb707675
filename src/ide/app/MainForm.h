#pragma once

#include "ide/app/ActionImages.h"
#include "ide/app/BrowserForms.h"
#include "ide/docking/DockSite.h"
#include "ide/project/AppFileDialogs.h"
#include "ui/Form.h"

#include <QDateTime>
#include <QMainWindow>
#include <QStringList>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>

class QMenu;
class QTimer;

namespace vantorel {
class TProgramConfig;
class TRequisitesModule;
} // namespace vantorel

namespace vantorel::ai {
class TOllamaAITools;
class TOpenAITools;
} // namespace vantorel::ai

namespace vantorel::ide {

class TAppsModule;
class TProgramOptionsDockForm;
class TProgramHelpDockForm;
class TProgramPageDockForm;
class TProgramAICodGenDockForm;
class TProgramAIChatConvDockForm;
class TReleaseUpdates;
class TCompileRunner;
class TProjectTrust;
class TAppModule;
class THighlightersModule;
class TMainActions;
class TProgramMessagesDockForm;
enum class TActionId;

// The IDE's main window: menus, tool bar, the docking area with the program's panels and the open projects.
class TMainForm : public TForm<QMainWindow> {
  Q_OBJECT

public:
  // arguments: the program's command line after its name; a project named first opens once the window shows.
  // Without browser forms (tests of other parts) the page panels stay empty.
  TMainForm(TProgramConfig &config, QStringList arguments, TBrowserForms browserForms = {});
  ~TMainForm() override;

  TAppsModule &AppsModule() const { return *FAppsModule; }
  TMainActions &Actions() const { return *FActions; }
  TDockSite &DockSite() const { return *FDockSite; }
  TDockPanel *Panel(TDockPanelId id) const { return FPanels.at(id); }
  QAction *Action(TActionId id) const;

  THighlightersModule &HighlightersModule() const { return *FHighlightersModule; }
  TProgramMessagesDockForm &MessagesForm() const { return *FMessagesForm; }

  // A build runs: the window refuses to close and Compile is disabled.
  bool IsCompiling() const;
  // Builds the current project from its file as it is on disk; true on success.
  bool CompileCurrentApp();

  // The later start of the program handed its arguments over.
  void CmdLineReceived(const QStringList &arguments);
  void UpdateRecentFilesToolbarItems();
  // Re-evaluates which commands are enabled.
  void UpdateActions();
  // The AI tools take the address and key of the program options as the user saved them.
  void UpdateAITools();
  // After the program options were saved: a changed theme or language offers to restart the program.
  void UpdateProgramOptionsAfterSave();
  // Shows the help panel at a help page ("app-options.html") and an anchor in it ("#signing-options"); an empty
  // topic shows the help index.
  void ShowHelpTopic(const QString &topic, const QString &anchor);
  // The pane of a page panel (help, welcome, about, web browser); none without browser forms.
  TProgramPageDockForm *PagePane(TDockPanelId id) const;
  // Counts the 3 seconds after the first showing until the quiet release check; a horizontal move of the mouse
  // over the docking area stops it.
  QTimer &VersionTimer() const { return *FVersionTimer; }

protected:
  void showEvent(QShowEvent *event) override;
  void closeEvent(QCloseEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;
  void dragEnterEvent(QDragEnterEvent *event) override;
  void dropEvent(QDropEvent *event) override;

private:
  void ApplyVisualStyle();
  void setupUI();
  void setupDockPanels();
  void PrepareWindowsForPages();
  void setupMenuBar();
  void setupToolBar();
  void setupTabMenu();
  void setupCommands();
  void setupCompile();
  QWidget *CreatePane(TDockPanelId id);
  QWidget *CreatePagePane(TDockPanelId id);
  // Docks the page panel as the last tab and opens the address in it by the pane's page-showing rule.
  void ShowPagePanel(TDockPanelId id, const QString &address);
  void ShowHomePage(TDockPanelId id);
  void AddActionItems(QWidget *target, std::initializer_list<std::optional<TActionId>> items);
  void FormShow();
  void ShowRandomGreeting();
  bool IsInDockSite(const QWidget &widget) const;
  void DockSiteMouseMove(int x);
  void ReloadWelcomePage();
  bool ThemeNeedsRestart() const;
  QString RestartQuestion() const;
  bool ConfirmRestart(const QString &question);
  bool FormCloseQuery();
  bool ConfirmCancelBuildAndClose();
  void FormClose();
  void RestoreWindowPosition();
  void SaveWindowPosition();
  void LoadLayoutFile();
  void SaveLayoutFile();
  void ShowAppBatFile();
  void ProgramPanelEnter();
  void OpenRecentFile(const QString &filePath);
  void OpenDroppedFiles(const QStringList &filePaths);
  void SaveCurrent();
  void AppOptionsActionExecute();
  void CompileAppActionExecute();
  // Building packs the project's folder into a program the user will run: a folder from elsewhere is built only
  // once the user trusts it, asked at the user's own build command by the preview's confirmation.
  bool TrustedToBuild(TAppModule &app);
  void CloseOthers();
  void CloseCurrent();
  TDockPanel *ClosableDocument() const;
  void NewAppActionExecute();
  void OpenSamplesFolder();
  void Connect(TActionId id, void (TMainForm::*slot)());
  QString LayoutFilePath() const;

  TProgramConfig &FConfig;
  std::unique_ptr<TRequisitesModule> FRequisitesModule;
  QStringList FArguments;
  QString FStartLanguage; // the language the interface's texts were made in
  QDateTime FStartTime;
  int FFirstMouseXMovement = -1; // the first X of the mouse over the docking area; -1 none yet
  bool FShown = false;
  bool FCloseAfterBuild = false;     // the user chose to cancel the running build and close
  bool FAskingToCancelBuild = false; // that question shows
  TActionImages FImages;
  TMainActions *FActions = nullptr;
  TDockSite *FDockSite = nullptr;
  TProgramPanels FPanels;
  TAppFileDialogs FDialogs;
  std::unique_ptr<THighlightersModule> FHighlightersModule;
  std::unique_ptr<ai::TOllamaAITools> FOllamaAITools;
  std::unique_ptr<ai::TOpenAITools> FOpenAITools;
  TProgramMessagesDockForm *FMessagesForm = nullptr;
  TReleaseUpdates *FReleaseUpdates = nullptr;
  QTimer *FVersionTimer = nullptr;
  TProgramOptionsDockForm *FProgramOptionsForm = nullptr;
  TProgramAICodGenDockForm *FAICodGenForm = nullptr;
  TProgramAIChatConvDockForm *FAIChatConvForm = nullptr;
  TBrowserForms FBrowserForms;
  std::map<TDockPanelId, TProgramPageDockForm *> FPagePanes;
  TCompileRunner *FCompileRunner = nullptr;
  std::shared_ptr<TProjectTrust> FProjectTrust;
  std::unique_ptr<TAppsModule> FAppsModule;
  QMenu *FRecentFilesMenu = nullptr;
};

} // namespace vantorel::ide
