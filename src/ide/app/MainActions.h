/*
 * Declares the main window's commands in three parts: an enumeration of ids, a constexpr table
 * describing each command and the class that builds QActions from that table. The table holds each
 * command's object name, caption, hint, image name and shortcut. TMainActions sizes its array from
 * the table and indexes it by id, so the enumeration and the table must keep the same order.
 * Adding a command means adding an id and a row at the same position; the static_assert in
 * MainActions.cpp rejects rows out of order.
 */
#pragma once

#include <QObject>
#include <array>

// Only pointers and references to these types appear here, so forward declarations suffice.
class QAction;
class QWidget;

namespace vantorel::ide {

class TActionImages;

// Each id's value is its row index in ActionInfos and its slot in TMainActions; Save, for
// instance, is 4.
enum class TActionId {
  NewApp,
  RecentFiles,
  Open,
  AppSamples,
  Save,
  SaveAs,
  SaveAll,
  Close,
  CloseOthers,
  CloseAll,
  Exit,
  WelcomeDockView,
  MessagesDockView,
  AppOptions,
  OpenAppFolder,
  CompileApp,
  ProgramOptions,
  CreateAppBat,
  AIToolsCodGen,
  AIToolsChatConv,
  ProgramHelp,
  HelpInBrowser,
  ProgramHistory,
  ProgramLicense,
  KeldaneWebsite,
  CheckForUpdates,
  ProgramAbout,
};

struct TActionInfo {
  // Checked against the row's position at compile time.
  TActionId Id;
  // Becomes the action's object name, e.g. "SaveAction".
  const char *Name;
  const char *Caption; // with the menu's accelerator letter
  // Translated and used as both tool tip and status tip; empty for none, as for Exit.
  const char *Hint;
  // File name without ".png" in the installation's action images; rows may share one, like
  // "magic".
  const char *ImageName;
  const char *Shortcut; // portable key text, empty for none
};

// Every command of the main window, in menu order.
inline constexpr std::array<TActionInfo, 27> ActionInfos{{
    {TActionId::NewApp, "NewAppAction", "&New", "Create a new app", "application_add", "Ctrl+N"},
    {TActionId::RecentFiles, "RecentFilesAction", "&Recents", "Reopen recents apps", "clock_history_frame", ""},
    {TActionId::Open, "OpenAction", "&Open...", "Open a previosly saved app", "folder_explorer", "Ctrl+O"},
    {TActionId::AppSamples, "AppSamplesAction", "Sa&mples...", "Explore de app samples folder", "folders", ""},
    {TActionId::Save, "SaveAction", "&Save", "Save the current app, file, app options or program options", "diskette",
     "Ctrl+S"},
    {TActionId::SaveAs, "SaveAsAction", "S&ave as...", "Save the current app with other name and/or location",
     "save_as", ""},
    {TActionId::SaveAll, "SaveAllAction", "Sa&ve all", "Save all the opened apps", "disk_multiple", ""},
    {TActionId::Close, "CloseAction", "&Close", "Close the current app", "application_delete", ""},
    {TActionId::CloseOthers, "CloseOthersAction", "C&lose others", "Close all opened apps except the current one",
     "close_all", ""},
    {TActionId::CloseAll, "CloseAllAction", "Clos&e all", "Close all the opened apps", "close_others", ""},
    {TActionId::Exit, "ExitAction", "E&xit", "", "door_out", ""},
    {TActionId::WelcomeDockView, "WelcomeDockViewAction", "&Welcome page", "Show the program welcome page", "newspaper",
     ""},
    {TActionId::MessagesDockView, "MessagesDockViewAction", "&Program messages", "Show the program messages panel",
     "raw_access_logs", ""},
    {TActionId::AppOptions, "AppOptionsAction", "&App options", "Show the app options", "application_edit", ""},
    {TActionId::OpenAppFolder, "OpenAppFolderAction", "&Open app folder", "Open the app \"index.html\" folder",
     "folder_go", ""},
    {TActionId::CompileApp, "CompileAppAction", "&Compile", "Compile the current app", "compile", "F9"},
    {TActionId::ProgramOptions, "ProgramOptionsAction", "&Program options", "Show the program options", "setting_tools",
     ""},
    {TActionId::CreateAppBat, "CreateAppBatAction", "C&reate app BAT",
     "Create a BAT file to compile the app using the command line compiler", "application_xp_terminal", ""},
    {TActionId::AIToolsCodGen, "AIToolsCodGenAction", "Co&de generation",
     "Press here to show the Code generation AI tool", "magic", "F2"},
    {TActionId::AIToolsChatConv, "AIToolsChatConvAction", "C&hat conversation",
     "Press here to show the Chat conversation AI tool", "magic", "F3"},
    {TActionId::ProgramHelp, "ProgramHelpAction", "&Product help", "Show the product help", "help", "F1"},
    {TActionId::HelpInBrowser, "HelpInBrowserAction", "Produ&ct help (browser)", "", "help", ""},
    {TActionId::ProgramHistory, "ProgramHistoryAction", "P&roduct history", "Read the Keldane Vantorel history",
     "clock_history_frame", ""},
    {TActionId::ProgramLicense, "ProgramLicenseAction", "Pr&oduct license", "Read the Keldane Vantorel user license",
     "text_signature", ""},
    {TActionId::KeldaneWebsite, "KeldaneWebsiteAction", "&Keldane website", "Visit the Keldane website", "newspaper_go",
     ""},
    {TActionId::CheckForUpdates, "CheckForUpdatesAction", "C&heck for updates", "", "arrow_refresh", ""},
    {TActionId::ProgramAbout, "ProgramAboutAction", "&About this product", "Show information about Keldane Vantorel",
     "information", ""},
}};

// Owns one action per command, with its translated caption and hint, its image and its shortcut. The shortcuts
// belong to the window, so they work wherever the focus is inside it.
class TMainActions : public QObject {
  Q_OBJECT

public:
  // The actions are children of this object, which is itself a child of window, so they are
  // destroyed with the window.
  TMainActions(QWidget &window, TActionImages &images);

  // Never null after construction, since the constructor fills every slot.
  QAction *Action(TActionId id) const { return FActions[static_cast<size_t>(id)]; }

private:
  // Starts as null pointers until the constructor stores each action.
  std::array<QAction *, ActionInfos.size()> FActions{};
};

} // namespace vantorel::ide
