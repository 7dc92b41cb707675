#pragma once

#include "platform/NamedMutex.h"
#include "runtime/host/BrowserModule.h"
#include "shared/archive/AppArchiveReader.h"
#include "shared/project/AppSettings.h"
#include "shared/exe/ExeUtils.h"

#include <QFile>
#include <QString>
#include <QStringList>
#include <optional>
#include <tl/expected.hpp>

namespace vantorel::runtime {

class IStartupServices;

// The start-up of a compiled app up to its main window: finds the app archive appended to the running program,
// opens it in memory, reads "vkr.ini", prepares the app's data folder with the browser-host module, loads that
// module (installing the web engine on request when it cannot load), ends a second start of an app that runs once,
// prepares the engine before the application object exists, asks for the app's password. Every end on the way is exit
// code 0 (TProgramExit), with a message where the user has to be told.
class TExeZipLoader {
public:
  // Folder and file names that tell the two builds of the runtime apart.
  struct TTarget {
    bool Win64 = true;
    QString FolderName() const { return Win64 ? QStringLiteral("Win64") : QStringLiteral("Win32"); }
  };

  // runningExePath: the compiled app's file; arguments: its command line without the program.
  TExeZipLoader(IStartupServices &services, TTarget target, const QString &runningExePath, QStringList arguments);

  // Returns with everything below set, or ends the program.
  void LoadExeZip();

  const TAppArchiveReader &LoaderZip() const { return FLoaderZip; }
  // The app's "vkr.ini", with the runtime's defaults for the keys it lacks.
  const TAppSettings &LoaderSettings() const { return FLoaderSettings; }
  const QString &LoaderAppID() const { return FLoaderSettings.ID; }
  const QString &LoaderAppName() const { return FLoaderSettings.Name; }
  const QString &LoaderAppDirName() const { return FLoaderSettings.DirName; }
  const QString &LoaderIndexHtml() const { return FLoaderSettings.IndexHtml; }
  const QString &LoaderWebView2Dir() const { return FLoaderWebView2Dir; }
  const QString &LoaderDataDir() const { return FLoaderDataDir; }
  const QString &LoaderFilePath() const { return FLoaderFilePath; }
  const QStringList &Arguments() const { return FArguments; }
  // Loaded, and the engine prepared, once LoadExeZip has returned.
  const TBrowserModule &BrowserModule() const { return FBrowserModule; }

  // The extra browser arguments: the app's own when they are not blank (as written), else the default text.
  QString BrowserArguments() const;
  // Exactly the App ID and an address: a page of the running app opens a window of its own (which anyone can
  // ask for, so it skips the password only with the running instance's pass).
  bool StartedAsNewWindow() const;

private:
  [[noreturn]] void End() const;
  [[noreturn]] void ShowErrorAndEnd(const QString &text);
  void EnsureApplication();

  void OpenArchive();
  void LoadAppIni();
  void ReadAppIdentity();
  void PrepareDataDir();
  // Writes the member to the file unless the file already holds its bytes; otherwise says why, for the user.
  tl::expected<void, QString> ExtractMember(const QString &memberName, const QString &filePath) const;
  void RunInstallerFlow();
  // What declining or a failed install takes back.
  void RemoveWhatItPutThere() const;
  void ApplySingleInstanceRule();
  void StartBrowserModule();
  void AskPassword();

  IStartupServices &FServices;
  TTarget FTarget;
  QString FRunningExePath;
  QStringList FArguments;
  QByteArray FNewWindowPass;                           // taken from the environment at once
  std::optional<platform::TNamedMutex> FInstanceMutex; // held for the life of the process
  bool FApplicationCreated = false;
  QString FTheme; // applied when the application object is created

  TExeUtils FLoaderExeUtils;
  QFile FLoaderZipFile;        // holds the mapping of the archive bytes; outlives the reader
  QByteArray FLoaderZipStream; // the archive bytes, mapped from the program's file
  TAppArchiveReader FLoaderZip;
  TAppSettings FLoaderSettings = TAppSettings::RuntimeDefaults();
  QString FLoaderWebView2Dir;
  QString FLoaderDataDir;
  QString FLoaderFilePath;
  QStringList FMadeFolders; // of the data folder, made by this start, deepest first
  TBrowserModule FBrowserModule;
};

} // namespace vantorel::runtime
