/*
 * Builds every installation and user path from two roots. One is the program folder, which a
 * stored override can replace. The other is the user folders that TSysUtils reports, each joined
 * with the product's folder path. User-folder getters create their folder on each call, and
 * anything built on GetUserDocumentsFolder creates that folder too. Language pages use the
 * configured language's folder and fall back to en-US when the page file or help folder is
 * missing.
 */
#include "shared/core/ProgramPaths.h"

#include "shared/config/ProgramConfig.h"
#include "shared/core/Product.h"
#include "shared/core/SysUtils.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace vantorel {

namespace {

// Used when no configuration exists and when a language lacks its page or help folder; whether
// this folder itself exists is not checked.
const QString FallbackLanguage = QStringLiteral("en-US");

QString &ProgramDirOverride() {
  // Function-local static, built on first use and written only by SetProgramDirPath; empty means
  // the executable's folder.
  static QString path;
  return path;
}

// Adds the separator only when the text does not end in one, so an empty name adds no level.
QString AddFolder(const QString &base, const QString &name) {
  const QString path = base + name;
  return path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}

// A failure to create the folder is left to whoever uses the path.
QString Created(const QString &folder) {
  QDir().mkpath(folder);
  return folder;
}

// When ProgramConfig is null, pages are taken from the fallback language.
QString CurrentLanguage() { return ProgramConfig ? ProgramConfig->GUI.Language : FallbackLanguage; }

QString LanguagePage(const QString &pageFolder) {
  const QString base = TProgramPaths::GetProgramDirPath() + pageFolder;
  // Example: "About/" with language "de-DE" gives <program>/About/de-DE/index.html if that file
  // exists, otherwise <program>/About/en-US/index.html.
  const QString page = AddFolder(base, CurrentLanguage()) + QStringLiteral("index.html");
  if (QFileInfo(page).isFile())
    return page;
  return AddFolder(base, FallbackLanguage) + QStringLiteral("index.html");
}

} // namespace

QString TProgramPaths::GetProgramDirPath() {
  const QString &path = ProgramDirOverride();
  // An empty name only adds the trailing "/" when the folder text lacks one.
  return AddFolder(path.isEmpty() ? QCoreApplication::applicationDirPath() : path, QString());
}

void TProgramPaths::SetProgramDirPath(const QString &path) { ProgramDirOverride() = path; }

QString TProgramPaths::GetUserDocumentsFolder() {
  return Created(TSysUtils::GetUserDocumentsDirPath() + TProduct::FolderPath());
}

// Goes through GetUserDocumentsFolder, so the documents folder and Config/ below it are both
// created.
QString TProgramPaths::GetUserConfigDir() { return Created(GetUserDocumentsFolder() + QStringLiteral("Config/")); }

QString TProgramPaths::GetUserTempDir() { return Created(GetUserDocumentsFolder() + QStringLiteral("Temp/")); }

QString TProgramPaths::GetAppDataLayoutsDir() { return Created(GetUserDocumentsFolder() + QStringLiteral("Layouts/")); }

// Only the documents folder above is created, by the call to GetUserDocumentsFolder.
QString TProgramPaths::GetUserSamplesDirPath() { return GetUserDocumentsFolder() + QStringLiteral("Samples/"); }

QString TProgramPaths::GetCustomColorsIniFilePath() { return GetUserConfigDir() + QStringLiteral("Colors.ini"); }

QString TProgramPaths::GetLocalAppDataDirPathForEdgeWebView() {
  return TSysUtils::GetLocalAppDataDirPath() + TProduct::FolderPath();
}

QString TProgramPaths::GetRegistryFilePath() {
  // Lies under the user's application-data folder, not the documents folder.
  return TSysUtils::GetUserAppDataDirPath() + TProduct::FolderPath() + QStringLiteral("HKEY_CURRENT_USER.json");
}

QString TProgramPaths::GetSSLLibrariesPath() { return GetProgramDirPath() + QStringLiteral("Binaries/Win64/"); }

QString TProgramPaths::GetAppEdgeInstallerPath() {
  return GetProgramDirPath() + QStringLiteral("Binaries/Win32/WebView2Installer.exe");
}

QString TProgramPaths::GetVantorelIconChangerExePath() {
  return GetProgramDirPath() + QStringLiteral("Binaries/Win32/VantorelIcon");
}

QString TProgramPaths::GetVantorelRuntimeDllWin32Path() {
  return GetProgramDirPath() + QStringLiteral("Binaries/Win32/VantorelRuntime.dll");
}

QString TProgramPaths::GetVantorelRuntimeDllWin64Path() {
  return GetProgramDirPath() + QStringLiteral("Binaries/Win64/VantorelRuntime.dll");
}

QString TProgramPaths::GetWebView2LoaderDllWin32Path() {
  return GetProgramDirPath() + QStringLiteral("Binaries/Win32/WebView2Loader.dll");
}

QString TProgramPaths::GetWebView2LoaderDllWin64Path() {
  return GetProgramDirPath() + QStringLiteral("Binaries/Win64/WebView2Loader.dll");
}

QString TProgramPaths::GetProgramCLIPath() { return GetProgramDirPath() + QStringLiteral("VantorelCLI"); }

QString TProgramPaths::GetI18nDirPath() { return GetProgramDirPath() + QStringLiteral("I18n/"); }

QString TProgramPaths::GetProgramI18nFile() { return GetI18nDirPath() + QStringLiteral("Vantorel.i18n"); }

QString TProgramPaths::GetI18nEditorPath() {
  return GetProgramDirPath() + QStringLiteral("Binaries/I18nEditor/i18nEditor");
}

QString TProgramPaths::GetDefaultAppSamplesDirPath() { return GetProgramDirPath() + QStringLiteral("Samples/"); }

QString TProgramPaths::GetAppsDefaultIcoFilePath() { return GetProgramDirPath() + QStringLiteral("Images/Apps.ico"); }

QString TProgramPaths::GetProjectsIconFilePath() { return GetProgramDirPath() + QStringLiteral("Images/Projects.ico"); }

QString TProgramPaths::GetProgramHistoryPath() { return GetProgramDirPath() + QStringLiteral("Documents/History.txt"); }

QString TProgramPaths::GetProgramLicensePath() { return GetProgramDirPath() + QStringLiteral("Documents/License.txt"); }

QString TProgramPaths::GetProgramHelpFilePath(const QString &language, const QString &topic) {
  const QString base = GetProgramDirPath() + QStringLiteral("Help/");
  QString folder = AddFolder(base, language);
  // Only the language folder is checked, not the topic file. An empty language leaves base itself,
  // so the topic is looked up directly under Help/ when that folder exists.
  if (!QFileInfo(folder).isDir())
    folder = AddFolder(base, FallbackLanguage);
  return folder + topic;
}

QString TProgramPaths::GetWelcomeIndexHtml() { return LanguagePage(QStringLiteral("Welcome/")); }

QString TProgramPaths::GetAboutIndexHtml() { return LanguagePage(QStringLiteral("About/")); }

QString TProgramPaths::GetAIToolsChatIndexHtml() { return LanguagePage(QStringLiteral("AITools/Chat/")); }

} // namespace vantorel
