#pragma once

#include <QString>

namespace vantorel {

// Where the installation keeps its files and where the user's own files live. Class methods only; every
// path is built anew on each call. Folder results end in "/".
class TProgramPaths {
public:
  TProgramPaths() = delete;

  // The program folder: the running executable's folder, unless tests point it elsewhere (empty: back to
  // the executable's folder).
  static QString GetProgramDirPath();
  static void SetProgramDirPath(const QString &path);

  // User folders; the getters create the folder (and its parents) when it is missing.
  static QString GetUserDocumentsFolder();
  static QString GetUserConfigDir();
  static QString GetUserTempDir();
  static QString GetAppDataLayoutsDir();
  // Creates the user folder above it, not the samples folder itself (the installation check copies it).
  static QString GetUserSamplesDirPath();
  static QString GetCustomColorsIniFilePath();
  static QString GetLocalAppDataDirPathForEdgeWebView();
  // The current user's registry store, shared by the programs and every compiled app; nothing is created.
  static QString GetRegistryFilePath();

  // Installation files; nothing is created.
  static QString GetSSLLibrariesPath();
  static QString GetAppEdgeInstallerPath();
  static QString GetVantorelIconChangerExePath();
  static QString GetVantorelRuntimeDllWin32Path();
  static QString GetVantorelRuntimeDllWin64Path();
  static QString GetWebView2LoaderDllWin32Path();
  static QString GetWebView2LoaderDllWin64Path();
  static QString GetProgramCLIPath();
  static QString GetI18nDirPath();
  static QString GetProgramI18nFile();
  static QString GetI18nEditorPath();
  static QString GetDefaultAppSamplesDirPath();
  static QString GetAppsDefaultIcoFilePath();
  static QString GetProjectsIconFilePath();
  static QString GetProgramHistoryPath();
  static QString GetProgramLicensePath();

  // Language pages: the configured language's folder, or "en-US" when it lacks the page (help: the folder).
  static QString GetProgramHelpFilePath(const QString &language, const QString &topic);
  static QString GetWelcomeIndexHtml();
  static QString GetAboutIndexHtml();
  static QString GetAIToolsChatIndexHtml();
};

} // namespace vantorel
