#pragma once

#include "ide/app/ActionImages.h"
#include "ide/docking/DockSite.h"
#include "ide/project/AppFileDialogs.h"
#include "ui/Form.h"

#include <QDateTime>
#include <QMainWindow>
#include <QStringList>
#include <initializer_list>
#include <memory>
#include <optional>

class QMenu;

namespace vantorel {
class TBrowserModule;
class TProgramConfig;
} // namespace vantorel

namespace vantorel::ai {
class TOllamaAITools;
class TOpenAITools;
} // namespace vantorel::ai

namespace vantorel::ide {

class TAppsModule;
class TProgramOptionsDockForm;
class TProgramAICodGenDockForm;
class TProgramAIChatConvDockForm;
class TReleaseUpdates;
class TCompileRunner;
class THighlightersModule;
class TMainActions;
class TProgramMessagesDockForm;
enum class TActionId;

// The IDE's main window: menus, tool bar, the docking area with the program's panels and the open projects.
class TMainForm : public TForm<QMainWindow> {
  Q_OBJECT

public:
  // arguments: the program's command line after its name; a project named first opens once the window shows.
  // The browser-host module makes the forms of the panes that show pages; without one they stay empty.
  TMainForm(TProgramConfig &config, QStringList arguments, const TBrowserModule *browserModule = nullptr);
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
  // After the program options were saved: a changed theme offers to restart the program.
  void UpdateProgramOptionsAfterSave();

protected:
  void showEvent(QShowEvent *event) override;
  void closeEvent(QCloseEvent *event) override;
  void dragEnterEvent(QDragEnterEvent *event) override;
  void dropEvent(QDropEvent *event) override;

private:
  void ApplyVisualStyle();
  void setupUI();
  void setupDockPanels();
  void setupMenuBar();
  void setupToolBar();
  void setupTabMenu();
  void setupCommands();
  void setupCompile();
  QWidget *CreatePane(TDockPanelId id);
  void AddActionItems(QWidget *target, std::initializer_list<std::optional<TActionId>> items);
  void FormShow();
  void ShowRandomGreeting();
  void ReloadWelcomePage();
  bool ThemeNeedsRestart() const;
  bool ConfirmRestart();
  bool FormCloseQuery();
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
  void OpenHelpTopic(const QString &topic, const QString &anchor);
  void CompileAppActionExecute();
  void CloseOthers();
  void NewAppActionExecute();
  void Connect(TActionId id, void (TMainForm::*slot)());
  QString LayoutFilePath() const;

  TProgramConfig &FConfig;
  QStringList FArguments;
  const TBrowserModule *FBrowserModule;
  QDateTime FStartTime;
  bool FShown = false;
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
  TProgramOptionsDockForm *FProgramOptionsForm = nullptr;
  TProgramAICodGenDockForm *FAICodGenForm = nullptr;
  TProgramAIChatConvDockForm *FAIChatConvForm = nullptr;
  TCompileRunner *FCompileRunner = nullptr;
  std::unique_ptr<TAppsModule> FAppsModule;
  QMenu *FRecentFilesMenu = nullptr;
};

} // namespace vantorel::ide
