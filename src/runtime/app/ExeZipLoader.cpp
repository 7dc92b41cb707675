#include "runtime/app/ExeZipLoader.h"

#include "runtime/app/NewWindowPass.h"
#include "runtime/app/StartupServices.h"
#include "runtime/ui/LocalizedMessages.h"
#include "shared/archive/AppArchiveNames.h"
#include "shared/project/AppSettings.h"
#include "shared/archive/ArchivePassword.h"
#include "shared/core/ProgramExit.h"
#include "shared/core/SysUtils.h"
#include "ui/GraphicalSession.h"
#include "platform/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <zlib.h>

namespace vantorel::runtime {

namespace {

const QString WindowsTheme = QStringLiteral("Windows");
const QString InstallerArguments[] = {QStringLiteral("/silent"), QStringLiteral("/install")};

// Whether the file holds the member's bytes, told by size and CRC-32 without decrypting the member.
bool SameBytes(const QString &filePath, const TAppArchiveReader::TMemberStat &member) {
  QFile file(filePath);
  if (!file.open(QIODevice::ReadOnly) || quint64(file.size()) != member.Size)
    return false;
  uLong crc = crc32(0, nullptr, 0);
  char chunk[65536];
  for (qint64 got = 0; (got = file.read(chunk, sizeof chunk)) > 0;)
    crc = crc32(crc, reinterpret_cast<const Bytef *>(chunk), uInt(got));
  return file.atEnd() && crc == member.Crc32;
}

// The folders from dirPath up to (not including) baseDir that do not exist yet, deepest first.
QStringList MissingFolders(const QString &baseDir, const QString &dirPath) {
  const QString base = QDir::cleanPath(baseDir) + QLatin1Char('/');
  QStringList missing;
  for (QString folder = QDir::cleanPath(dirPath); folder.startsWith(base); folder = QFileInfo(folder).path()) {
    const QFileInfo info(folder);
    if (info.exists() || info.isSymLink())
      break;
    missing << folder;
  }
  return missing;
}

} // namespace

TExeZipLoader::TExeZipLoader(IStartupServices &services, TTarget target, const QString &runningExePath,
                             QStringList arguments)
    : FServices(services), FTarget(target), FRunningExePath(runningExePath), FArguments(std::move(arguments)),
      FNewWindowPass(TNewWindowPass::TakePass()), FLoaderExeUtils(runningExePath) {}

bool TExeZipLoader::StartedAsNewWindow() const { return FArguments.size() == 2 && FArguments.first() == LoaderAppID(); }

QString TExeZipLoader::BrowserArguments() const {
  const QString &arguments = FLoaderSettings.WebviewArguments;
  return arguments.trimmed().isEmpty() ? TAppSettings::DefaultWebviewArguments() : arguments;
}

void TExeZipLoader::End() const { throw TProgramExit{0}; }

void TExeZipLoader::ShowErrorAndEnd(const QString &text) {
  EnsureApplication();
  FServices.ShowError(text);
  End();
}

void TExeZipLoader::EnsureApplication() {
  // Without a display the toolkit would abort the program: messages go to standard error instead.
  if (FApplicationCreated || !TGraphicalSession::Available())
    return;
  FServices.CreateApplication(LoaderAppName());
  FApplicationCreated = true;
  if (!FTheme.isEmpty() && FTheme != WindowsTheme)
    FServices.ApplyTheme(FTheme);
}

void TExeZipLoader::LoadExeZip() {
  if (!FLoaderExeUtils.ExeHasAttachedStub())
    ShowErrorAndEnd(GetLocalizedMessage(lmNotValidApplication));
  OpenArchive();
  LoadAppIni();
  ReadAppIdentity();
  // Before anything is written: an app that cannot show its window leaves nothing behind.
  if (!TGraphicalSession::Available())
    ShowErrorAndEnd(TGraphicalSession::MissingText());
  // The style needs the application object, which comes later: it is applied the moment that exists.
  FTheme = FLoaderSettings.Theme;
  PrepareDataDir();
  // Loading the module is the web engine check: it links the engine's libraries.
  if (!FBrowserModule.Load(FLoaderFilePath))
    RunInstallerFlow();
  ApplySingleInstanceRule();
  StartBrowserModule();
  EnsureApplication();
  AskPassword();
}

void TExeZipLoader::StartBrowserModule() {
  // The engine's settings must precede the application object, which the password prompt already needs. A
  // failure is not reported here: the browser form says why it cannot show a page.
  TWebEngineOptions options;
  options.UserDataFolder = FLoaderWebView2Dir;
  options.AdditionalBrowserArguments = BrowserArguments();
  if (!FBrowserModule.Prepare(options))
    qWarning("The web engine cannot start: %s", qUtf8Printable(FBrowserModule.ErrorText()));
}

void TExeZipLoader::OpenArchive() {
  // Mapped, not read: a large app costs memory only for the files its pages use.
  auto stream = FLoaderExeUtils.MapZipFromExe(FLoaderZipFile);
  if (!stream)
    ShowErrorAndEnd(stream.error());
  FLoaderZipStream = std::move(*stream);
  // Large members are streamed from the file itself, so they take no resident memory as mapped pages.
  const TAppArchiveReader::TRegionFile file{FLoaderZipFile.fileName(), FLoaderZipFile.pos()};
  if (const auto opened = FLoaderZip.Open(FLoaderZipStream, TArchivePassword::Get(), file); !opened)
    ShowErrorAndEnd(opened.error());
}

void TExeZipLoader::LoadAppIni() {
  // A member that is missing or cannot be extracted (a wrong password too) simply gives no settings.
  FLoaderSettings =
      TAppSettings::FromIni(TAppIni::FromBytes(FLoaderZip.Extract(TAppArchiveNames::AppIni()).value_or(QByteArray())),
                            TAppSettings::RuntimeDefaults());
}

void TExeZipLoader::ReadAppIdentity() {
  // No settings at all (a wrong password reads none) or no identity: nothing to tell the user.
  if (LoaderAppID().isEmpty() || LoaderAppName().isEmpty() || LoaderAppDirName().isEmpty())
    End();
  // A hand-made app: the names that become paths are held to the compiler's rules before any is used.
  if (const auto refusal = FLoaderSettings.PathNameRefusal()) {
    FLoaderSettings.Name.clear(); // a refused app names nothing, not even the application showing the message
    ShowErrorAndEnd(*refusal);
  }
}

void TExeZipLoader::PrepareDataDir() {
  FLoaderDataDir = TSysUtils::GetLocalAppDataDirPath() + LoaderAppID() + QLatin1Char('/');
  FLoaderWebView2Dir = FLoaderDataDir + FTarget.FolderName() + QLatin1Char('/');
  FLoaderFilePath = FLoaderWebView2Dir + TAppArchiveNames::WebView2Loader(FTarget.Win64);
  FMadeFolders = MissingFolders(TSysUtils::GetLocalAppDataDirPath(), FLoaderWebView2Dir);
  QDir().mkpath(FLoaderWebView2Dir);
  // The module belongs to the runtime release that made the app: a copy from another release is replaced.
  // Without it the module would not load, which reads as a missing web engine: the real reason is told instead.
  if (const auto extracted = ExtractMember(TAppArchiveNames::WebView2Loader(FTarget.Win64), FLoaderFilePath);
      !extracted)
    ShowErrorAndEnd(extracted.error());
}

tl::expected<void, QString> TExeZipLoader::ExtractMember(const QString &memberName, const QString &filePath) const {
  if (const auto member = FLoaderZip.Stat(memberName); member && SameBytes(filePath, *member))
    return {};
  // The compiler puts in every member the app's settings call for: one that cannot be read was damaged.
  const auto bytes = FLoaderZip.Extract(memberName);
  if (!bytes)
    return tl::make_unexpected(QStringLiteral("The app file is damaged. %1").arg(bytes.error()));
  if (const auto written = platform::TWholeFile::Write(filePath, *bytes); !written)
    return tl::make_unexpected(QStringLiteral("Cannot write \"%1\": %2").arg(filePath, written.error().Reason));
  return {};
}

void TExeZipLoader::RunInstallerFlow() {
  if (!FLoaderSettings.EdgeInstaller)
    ShowErrorAndEnd(GetLocalizedMessage(lmEngineMissingNoInstall));
  EnsureApplication();
  if (!FServices.ConfirmInstall()) {
    RemoveWhatItPutThere();
    ShowErrorAndEnd(GetLocalizedMessage(lmEngineInstallDeclined));
  }
  // Run as the administrator: only the app's own installer, never a file an earlier run or anyone else left there.
  const QString installerPath = FLoaderDataDir + TAppArchiveNames::WebView2Installer();
  QFile::remove(installerPath);
  if (const auto extracted = ExtractMember(TAppArchiveNames::WebView2Installer(), installerPath); !extracted)
    ShowErrorAndEnd(extracted.error());
  QFile::setPermissions(installerPath, QFile::permissions(installerPath) | QFile::ExeOwner | QFile::ExeUser);
  FServices.ShowInstallerSplash(FLoaderSettings.InstallFormColor, FLoaderSettings.InstallIndicatorColor,
                                FLoaderSettings.InstallIndicatorType);
  TSysUtils::ShellExecAsAdminAndWait(installerPath, {std::begin(InstallerArguments), std::end(InstallerArguments)});
  if (FBrowserModule.Load(FLoaderFilePath)) {
    QFile::remove(installerPath);
    FServices.RestartProgram(FRunningExePath);
    End();
  }
  RemoveWhatItPutThere();
  ShowErrorAndEnd(GetLocalizedMessage(lmEngineInstallFailed));
}

// The data folder may hold more than the runtime's files (the app's web storage from runs before the engine went, or
// another program's files under a name that is also an App ID): only the module, the installer and the folders this
// start made, once they are empty, go.
void TExeZipLoader::RemoveWhatItPutThere() const {
  QFile::remove(FLoaderFilePath);
  QFile::remove(FLoaderDataDir + TAppArchiveNames::WebView2Installer());
  for (const QString &folder : FMadeFolders)
    QDir().rmdir(folder);
}

// A later start ends before it asks anything, the password included: the running instance has the app already. A
// window that a page of the running app opens goes on. (After the install, which restarts the program and must
// not find itself running.)
void TExeZipLoader::ApplySingleInstanceRule() {
  if (FLoaderSettings.AllowInstances)
    return;
  FInstanceMutex.emplace(LoaderAppID());
  if (FInstanceMutex->AlreadyExisted() && !StartedAsNewWindow())
    End();
}

void TExeZipLoader::AskPassword() {
  const QString &password = FLoaderSettings.Password;
  if (password.isEmpty())
    return;
  // Only a window that the running instance (which has asked) opened and vouches for goes without the question.
  if (StartedAsNewWindow() && TNewWindowPass::Redeem(LoaderAppID(), FNewWindowPass))
    return;
  if (!FServices.AskPassword(LoaderAppName(), password))
    End();
}

} // namespace vantorel::runtime
