#include "shared/compiler/CompilerModule.h"

#include "shared/archive/AppArchiveNames.h"
#include "shared/archive/AppArchiveWriter.h"
#include "shared/project/AppID.h"
#include "shared/project/AppSettings.h"
#include "shared/archive/ArchivePassword.h"
#include "shared/compiler/AppFileFilter.h"
#include "shared/compiler/ExcludeMasks.h"
#include "shared/compiler/OutputFile.h"
#include "shared/exe/ExeUtils.h"
#include "shared/config/SigningTool.h"
#include "shared/core/ProgramPaths.h"
#include "shared/project/ProjectFileReader.h"
#include "shared/core/StrUtils.h"
#include "shared/core/SysUtils.h"
#include "shared/core/WaitCursor.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <array>
#include <memory>

namespace vantorel {

namespace {

const QString RandomNameChars = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890");

// How a build stops before its end. Failed: the reason has already gone out as an error or a status.
struct TStop {
  enum TKind { Cancelled, Failed, Fault } Kind;
  QString FaultText;
};
using TStep = tl::expected<void, TStop>;

tl::unexpected<TStop> Stop(TStop::TKind kind, const QString &faultText = QString()) {
  return tl::make_unexpected(TStop{kind, faultText});
}

// How often, at most, a build lets its thread's events through while it writes the archives: once per member made
// a build of thousands of small files several times slower.
constexpr qint64 EventsIntervalMs = 10;

// One of the two compiled apps of a build.
struct TTarget {
  bool Win64 = false;
  bool On = false;
  QString OutputPath;
  QString ArchivePath;
  std::unique_ptr<TAppArchiveWriter> Writer;
  // Made under a name of its own and put in place at the build's end.
  std::unique_ptr<TOutputFile> Output;

  // The English text for this target: the 64-bit or the 32-bit one.
  const char *Text(const char *text64, const char *text32) const { return Win64 ? text64 : text32; }
};

// A text followed by the system's reason for it.
QString WithReason(const QString &text, const QString &reason) {
  return reason.isEmpty() ? text : text + u' ' + reason + (reason.endsWith(u'.') ? QString() : QStringLiteral("."));
}

} // namespace

// The state of one build and its road, from the project file to the signed executables.
class TCompilerModule::TBuild {
public:
  explicit TBuild(TCompilerModule &owner) : FOwner(owner) {
    FTargets[0].Win64 = false;
    FTargets[1].Win64 = true;
    FEventsTimer.start();
  }

  void Run() {
    const TStep step = Road();
    CleanUp(step ? nullptr : &step.error());
    if (!step && step.error().Kind == TStop::Fault)
      throw TCompilerFault(step.error().FaultText.toStdString());
    FOwner.FSuccess = bool(step);
  }

private:
  TTarget &X86() { return FTargets[0]; }
  TTarget &X64() { return FTargets[1]; }

  TStep Road();
  TStep Check();
  TStep ReadProject();
  void ReadAppSettings();
  void Read(const char *name, QString &value) const;
  void Read(const char *name, int &value) const;
  void Read(const char *name, bool &value) const;
  TStep PrepareBuildFolder();
  TStep PrepareExecutable(TTarget &target);
  TStep CreateWriters();
  TStep AddFixedMembers();
  TStep WriteArchives();
  TStep WriteArchive(TTarget &target, const QStringList &appFiles);
  TStep Append(TTarget &target);
  TStep PutInPlace(TTarget &target);
  QString CannotCopy(const TTarget &target, const QString &reason) const;
  void Sign(const TTarget &target);
  void ChangeIcon(const TTarget &target);
  void UpdateVersionInfo(const TTarget &target);
  TStep CollectAppFiles();
  QStringList SigningCommand(const QString &outputPath) const;
  void Announce(const QString &memberName);
  void CleanUp(const TStop *stop);
  QString ToolOutcome(const QString &tool, const tl::expected<TSysUtils::TProgramEnd, QString> &run) const;

  // The texts shown in the user's language, looked up by their English source text.
  QString Tr(const char *text) const {
    const QString english = QString::fromUtf8(text);
    return FOwner.FContext.Translator ? FOwner.FContext.Translator(english) : english;
  }

  void Status(const QString &msg) { FOwner.DoCompilerStatus(msg); }
  TStep Error(const QString &msg) {
    FOwner.DoCompilerError(msg);
    return Stop(TStop::Failed);
  }

  TCompilerModule &FOwner;
  TProjectFileReader FReader;
  TAppSettings FSettings;
  std::array<TTarget, 2> FTargets;
  QString FIndexHtmlFilePath;
  QString FAppDir; // the index page's folder, where the outputs go
  QString FIcoPath;
  QString FSigningToolName;
  QString FWebviewJavascript;
  std::unique_ptr<TExcludeMasks> FMasks;
  QStringList FAppFiles; // relative to FAppDir
  QStringList FLeftOut;  // the status lines of the files left out besides the masks
  std::unique_ptr<QTemporaryDir> FBuildDir;
  QSet<QString> FAnnounced; // case-folded member names
  QElapsedTimer FEventsTimer;
};

TStep TCompilerModule::TBuild::Road() {
  if (auto step = Check(); !step)
    return step;
  Status(QStringLiteral("Loading app project file"));
  if (auto step = ReadProject(); !step)
    return step;
  if (auto step = Check(); !step)
    return step;
  if (auto step = PrepareBuildFolder(); !step)
    return step;
  if (auto step = CollectAppFiles(); !step)
    return step;
  const TWaitCursor cursor;
  if (auto step = CreateWriters(); !step)
    return step;
  if (auto step = Check(); !step)
    return step;
  for (TTarget *target : {&X64(), &X86()})
    if (target->On)
      if (auto step = PrepareExecutable(*target); !step)
        return step;
  if (auto step = AddFixedMembers(); !step)
    return step;
  if (auto step = WriteArchives(); !step)
    return step;
  for (TTarget *target : {&X64(), &X86()})
    if (target->On)
      if (auto step = Append(*target); !step)
        return step;
  for (TTarget *target : {&X64(), &X86()})
    if (target->On)
      Sign(*target);
  if (auto step = Check(); !step)
    return step;
  for (TTarget *target : {&X64(), &X86()})
    if (target->On)
      if (auto step = PutInPlace(*target); !step)
        return step;
  return {};
}

TStep TCompilerModule::TBuild::Check() {
  if (FOwner.FCancelled)
    return Stop(TStop::Cancelled);
  return {};
}

TStep TCompilerModule::TBuild::ReadProject() {
  if (auto loaded = FReader.LoadFromFile(FOwner.FAppFilePath); !loaded)
    return Stop(TStop::Fault, loaded.error());
  if (!FReader.HasApp())
    return Error(QStringLiteral("Missing \"App\" node in the app project file"));
  FSettings.ID = FReader.Text("ID").value_or(QString());
  if (const auto refusal = TAppID::Refusal(FSettings.ID))
    return Error(*refusal);
  const QString projectDir = QFileInfo(FOwner.FAppFilePath).absolutePath() + u'/';
  const QString indexHtml = FReader.Text("IndexHtml").value_or(QString());
  FIndexHtmlFilePath = FReader.Path("IndexHtml", projectDir).value_or(QString());
  if (indexHtml.isEmpty() || !QFileInfo(FIndexHtmlFilePath).isFile())
    return Error(QStringLiteral("This app do not have any existing index.html file."));

  FSettings.Name = FReader.Text("Name").value_or(FSettings.Name);
  // The name makes the output file names and the compiled app's name: it must not lead out of their folders.
  if (const auto refusal = TAppSettings::NameRefusal(FSettings.Name))
    return Error(*refusal);
  const QFileInfo index(FIndexHtmlFilePath);
  FAppDir = index.absolutePath() + u'/';
  FSettings.DirName = QDir(index.absolutePath()).dirName().toLower();
  if (FSettings.DirName.isEmpty() || index.absolutePath() == QStringLiteral("/"))
    return Error(QStringLiteral("The folder of the index.html file has no name."));
  FSettings.IndexHtml = index.fileName();

  X86().On = FReader.Boolean("OutputWin32").value_or(true);
  // At least the x64 app is always built.
  X64().On = FReader.Boolean("OutputWin64").value_or(true) || !X86().On;
  FSigningToolName = FReader.Text("SigningToolName").value_or(QString());
  FWebviewJavascript = FReader.CData("WebviewJavascript").value_or(QString());
  if (!FReader.Text("IcoPath").value_or(QString()).isEmpty())
    FIcoPath = FReader.Path("IcoPath", projectDir).value_or(QString());
  ReadAppSettings();
  if (const auto key = FSettings.KeyWithControlChars())
    return Error(QStringLiteral("The app's %1 cannot hold a line break or another control character.").arg(*key));
  return {};
}

// The settings the compiled app carries; a setting the project lacks, or one that does not convert, keeps
// its default.
void TCompilerModule::TBuild::ReadAppSettings() {
  TAppSettings &s = FSettings;
  s.AllowDebug = FOwner.AllowDebug;
  s.AllowZoom = FOwner.AllowZoom;
  s.WebviewArguments = FReader.CData("WebviewArguments").value_or(s.WebviewArguments);
  Read("Theme", s.Theme);
  Read("Password", s.Password);
  Read("AllowDebug", s.AllowDebug);
  Read("AllowZoom", s.AllowZoom);
  Read("AllowContextMenu", s.AllowContextMenu);
  Read("AllowInstances", s.AllowInstances);
  Read("DynamicAppTitle", s.DynamicAppTitle);
  Read("EdgeInstaller", s.EdgeInstaller);
  Read("ExcludeMasks", s.ExcludeMasks);
  Read("Top", s.Top);
  Read("Left", s.Left);
  Read("Width", s.Width);
  Read("Height", s.Height);
  Read("MaxWidth", s.MaxWidth);
  Read("MaxHeight", s.MaxHeight);
  Read("MinWidth", s.MinWidth);
  Read("MinHeight", s.MinHeight);
  Read("WindowStyle", s.WindowStyle);
  Read("WindowOrder", s.WindowOrder);
  Read("WindowBorder", s.WindowBorder);
  Read("WindowState", s.WindowState);
  Read("WindowPosition", s.WindowPosition);
  Read("InstallFormColor", s.InstallFormColor);
  Read("InstallIndicatorColor", s.InstallIndicatorColor);
  Read("InstallIndicatorType", s.InstallIndicatorType);
}

void TCompilerModule::TBuild::Read(const char *name, QString &value) const {
  value = FReader.Text(name).value_or(value);
}

void TCompilerModule::TBuild::Read(const char *name, int &value) const {
  value = FReader.Integer(name).value_or(value);
}

void TCompilerModule::TBuild::Read(const char *name, bool &value) const {
  value = FReader.Boolean(name).value_or(value);
}

TStep TCompilerModule::TBuild::PrepareBuildFolder() {
  // A folder of this build's own, so that a build running at the same time keeps its files. A build that ends
  // meanwhile may remove the shared folder between its creation and ours: then it is made again.
  for (int attempt = 0; attempt < 3 && !(FBuildDir && FBuildDir->isValid()); ++attempt)
    FBuildDir = std::make_unique<QTemporaryDir>(TProgramPaths::GetUserTempDir() + QStringLiteral("build-XXXXXX"));
  if (!FBuildDir->isValid())
    return Stop(TStop::Fault, QStringLiteral("Cannot create a temporary folder: %1").arg(FBuildDir->errorString()));
  const QString dir = FBuildDir->path() + u'/';
  X86().ArchivePath = dir + TStrUtils::GetRandomString(10, RandomNameChars);
  do
    X64().ArchivePath = dir + TStrUtils::GetRandomString(10, RandomNameChars);
  while (X64().ArchivePath == X86().ArchivePath);
  X86().OutputPath = FAppDir + FSettings.Name + QStringLiteral("_Win32.exe");
  X64().OutputPath = FAppDir + FSettings.Name + QStringLiteral("_Win64.exe");
  // The project's masks only: were the Name made into masks too, a ";" in it would let the half-built executable
  // into its own archive and a "*" would leave every app file out. The build's own files go by what they are.
  FMasks = std::make_unique<TExcludeMasks>(FSettings.ExcludeMasks);
  FAnnounced.clear();
  for (const QString &fixed :
       {TAppArchiveNames::AppIni(), TAppArchiveNames::WebviewJavascript(), TAppArchiveNames::WebView2Installer(),
        TAppArchiveNames::WebView2Loader(true), TAppArchiveNames::WebView2Loader(false)})
    FAnnounced.insert(fixed.toCaseFolded());
  return {};
}

TStep TCompilerModule::TBuild::CreateWriters() {
  for (TTarget *target : {&X86(), &X64()}) {
    if (!target->On)
      continue;
    auto writer = TAppArchiveWriter::Create(target->ArchivePath, TArchivePassword::Get());
    if (!writer)
      return Stop(TStop::Fault, writer.error());
    target->Writer = std::move(*writer);
    target->Writer->OnItemProgress = [this](const QString &memberName, qint64, qint64, bool &abort) {
      if (FEventsTimer.elapsed() >= EventsIntervalMs) {
        QCoreApplication::processEvents();
        FEventsTimer.restart();
      }
      Announce(memberName);
      abort = FOwner.FCancelled;
    };
  }
  return {};
}

TStep TCompilerModule::TBuild::PrepareExecutable(TTarget &target) {
  Status(Tr(target.Text("Preparing the app for Windows 64 bits", "Preparing the app for Windows 32 bits")));
  if (auto step = Check(); !step)
    return step;
  const QString stub =
      target.Win64 ? TProgramPaths::GetVantorelRuntimeDllWin64Path() : TProgramPaths::GetVantorelRuntimeDllWin32Path();
  target.Output = std::make_unique<TOutputFile>(target.OutputPath);
  if (auto made = target.Output->CreateFrom(stub); !made)
    return Error(CannotCopy(target, made.error()));
  if (auto step = Check(); !step)
    return step;
  Status(Tr(
      target.Text("Adding author information for Windows 64 bits", "Adding author information for Windows 32 bits")));
  if (auto step = Check(); !step)
    return step;
  UpdateVersionInfo(target);
  if (auto step = Check(); !step)
    return step;
  if (!FIcoPath.isEmpty() && QFileInfo(FIcoPath).isFile()) {
    Status(
        Tr(target.Text("Adding the icon for the Windows 64 bits app", "Adding the icon for the Windows 32 bits app")));
    if (auto step = Check(); !step)
      return step;
    ChangeIcon(target);
  }
  return {};
}

void TCompilerModule::TBuild::UpdateVersionInfo(const TTarget &target) {
  const QString versionDefault = target.Win64 ? QString() : QStringLiteral("1.0.0.0");
  const auto text = [&](const char *name, const QString &fallback = QString()) {
    return FReader.Text(name).value_or(fallback);
  };
  TExeUtils().UpdateExeInfo(target.Output->PartialPath(),
                            {text("CompanyName"), text("FileDescription"), text("FileVersion", versionDefault),
                             text("InternalName"), text("LegalCopyright"), text("LegalTrademarks"),
                             text("OriginalFileName", FSettings.Name + QStringLiteral(".exe")), text("ProgramID"),
                             FSettings.Name, text("ProductVersion", versionDefault), text("Comments")});
}

void TCompilerModule::TBuild::ChangeIcon(const TTarget &target) {
  // Paths go to the icon tool as arguments of their own: no command line to be split again.
  const auto run = TSysUtils::RunAndWait(TProgramPaths::GetVantorelIconChangerExePath(),
                                         {target.Output->PartialPath(), FIcoPath}, TSysUtils::TProgramOutput::Kept);
  if (run && run->ExitCode == 0)
    return;
  Status(Tr(target.Text("Error adding the icon for the Windows 64 bits app",
                        "Error adding the icon for the Windows 32 bits app")));
  Status(ToolOutcome(Tr("The icon tool"), run));
}

TStep TCompilerModule::TBuild::AddFixedMembers() {
  Status(Tr("Compiling the Edge WebView2 loader"));
  if (auto step = Check(); !step)
    return step;
  for (TTarget *target : {&X86(), &X64()}) {
    if (!target->On)
      continue;
    const QString loader =
        target->Win64 ? TProgramPaths::GetWebView2LoaderDllWin64Path() : TProgramPaths::GetWebView2LoaderDllWin32Path();
    if (auto added = target->Writer->AddFile(loader, TAppArchiveNames::WebView2Loader(target->Win64)); !added)
      return Stop(TStop::Fault, added.error());
    if (auto step = Check(); !step)
      return step;
  }
  if (FSettings.EdgeInstaller) {
    Status(Tr("Compiling the optional Edge WebView2 installer"));
    if (auto step = Check(); !step)
      return step;
    for (TTarget *target : {&X86(), &X64()})
      if (target->On)
        if (auto added = target->Writer->AddFile(TProgramPaths::GetAppEdgeInstallerPath(),
                                                 TAppArchiveNames::WebView2Installer());
            !added)
          return Stop(TStop::Fault, added.error());
  } else {
    Status(Tr("Skipping the optional Edge WebView2 installer"));
  }
  return {};
}

// Before anything is written: a build whose archive would hold no index page fails with the reason.
TStep TCompilerModule::TBuild::CollectAppFiles() {
  // Every file of every attribute, through all subfolder levels, but for what the filter leaves out.
  const QString appDirName = QDir(FAppDir).dirName();
  const TAppFileFilter filter(
      {FOwner.FAppFilePath, FSettings.ID, FSettings.Name, FAppDir, {X86().OutputPath, X64().OutputPath}});
  FAppFiles.clear();
  FLeftOut.clear();
  // Folders are listed too: one the build cannot enter would otherwise be passed over without a word.
  QDirIterator it(FAppDir, QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QFileInfo info(it.next());
    const QString relative = QDir(FAppDir).relativeFilePath(info.filePath());
    const bool excluded = FMasks->Matches(appDirName + u'/' + relative);
    // A link to a folder is passed over, and so is a folder the masks leave out.
    if (info.isDir() && !info.isSymLink() && !excluded && !(info.isReadable() && info.isExecutable()))
      return Error(QStringLiteral("The folder \"%1\" of the app cannot be read.").arg(relative));
    // A link that leads nowhere is no file.
    if (!(info.isFile() || (info.isDir() && info.isSymLink())) || excluded)
      continue;
    if (const auto reason = filter.LeftOut(info)) {
      if (relative == FSettings.IndexHtml && *reason == TAppFileFilter::TReason::OutsideLink)
        return Error(QStringLiteral("The index page \"%1\" is a link to a file outside the app folder.")
                         .arg(FSettings.IndexHtml));
      FLeftOut.append(TStrUtils::FormatStr(Tr(TAppFileFilter::StatusFormat(*reason)),
                                           TAppArchiveNames::AppFile(FSettings.DirName, relative)));
    } else if (info.isFile()) {
      FAppFiles.append(relative);
    }
  }
  FLeftOut.sort();
  FAppFiles.sort();
  if (!FAppFiles.contains(FSettings.IndexHtml))
    return Error(QStringLiteral("The index page \"%1\" is left out of the app: check the exclusion masks.")
                     .arg(FSettings.IndexHtml));
  return {};
}

TStep TCompilerModule::TBuild::WriteArchives() {
  if (auto step = Check(); !step)
    return step;
  Status(Tr("Compiling app files"));
  for (const QString &line : std::as_const(FLeftOut))
    Status(line);
  if (auto step = Check(); !step)
    return step;
  for (TTarget *target : {&X86(), &X64()})
    if (target->On)
      if (auto step = WriteArchive(*target, FAppFiles); !step)
        return step;
  return Check();
}

TStep TCompilerModule::TBuild::WriteArchive(TTarget &target, const QStringList &appFiles) {
  for (const QString &relative : appFiles)
    if (auto added = target.Writer->AddFile(FAppDir + relative, TAppArchiveNames::AppFile(FSettings.DirName, relative));
        !added)
      return Stop(TStop::Fault, added.error());
  if (auto added = target.Writer->AddBytes(FSettings.ToIniBytes(), TAppArchiveNames::AppIni()); !added)
    return Stop(TStop::Fault, added.error());
  if (auto added = target.Writer->AddBytes(FWebviewJavascript.toUtf8(), TAppArchiveNames::WebviewJavascript()); !added)
    return Stop(TStop::Fault, added.error());
  const auto closed = target.Writer->Close();
  const bool cancelled = target.Writer->Cancelled();
  target.Writer.reset();
  if (cancelled)
    return Stop(TStop::Cancelled);
  if (!closed)
    return Stop(TStop::Fault, closed.error());
  return {};
}

TStep TCompilerModule::TBuild::Append(TTarget &target) {
  Status(Tr(target.Text("Compiling the app for Windows 64 bits", "Compiling the app for Windows 32 bits")));
  if (auto step = Check(); !step)
    return step;
  if (auto appended = TExeUtils().AppendZipToExe(target.ArchivePath, target.Output->PartialPath()); !appended) {
    Status(target.Win64 ? QStringLiteral("Sorry, an error occur and the 64 bits compilation fails, please, try again")
                        : QStringLiteral("Sorry, an error occur and the 32 bits compilation fails, please, try again"));
    Status(appended.error());
    return Stop(TStop::Failed);
  }
  return Check();
}

// Last of all, once every output is whole and signed: each replaces the earlier one in one step.
TStep TCompilerModule::TBuild::PutInPlace(TTarget &target) {
  if (auto committed = target.Output->Commit(); !committed)
    return Error(CannotCopy(target, committed.error()));
  Status(TStrUtils::FormatStr(Tr("Output at: %s"), target.OutputPath));
  return {};
}

QString TCompilerModule::TBuild::CannotCopy(const TTarget &target, const QString &reason) const {
  return WithReason(TStrUtils::FormatStr(Tr(target.Text("The runtime for Windows 64 bits cannot be copied to \"%s\".",
                                                        "The runtime for Windows 32 bits cannot be copied to \"%s\".")),
                                         target.OutputPath),
                    reason);
}

QStringList TCompilerModule::TBuild::SigningCommand(const QString &outputPath) const {
  if (FSigningToolName.isEmpty())
    return {};
  for (const QString &entry : FOwner.FContext.SigningTools) {
    const std::optional<TSigningTool> tool = TSigningTool::FromEntry(entry);
    if (!tool || tool->Name != FSigningToolName)
      continue;
    // Split first, then put the path in: a quote in the path cannot add arguments.
    QStringList command = QProcess::splitCommand(tool->CommandLine);
    for (QString &argument : command)
      argument.replace(QStringLiteral("%EXE%"), outputPath, Qt::CaseInsensitive);
    return command;
  }
  return {};
}

void TCompilerModule::TBuild::Sign(const TTarget &target) {
  // The finished app under its own name, so that the file put in place is the signed one.
  const QStringList command = SigningCommand(target.Output->PartialPath());
  if (command.isEmpty())
    return;
  Status(Tr(
      target.Text("Signing the app executable for Windows 64 bits", "Signing the app executable for Windows 32 bits")));
  // How it ended does not decide the build, but the user learns it.
  const auto run = TSysUtils::RunAndWait(command.first(), command.mid(1), TSysUtils::TProgramOutput::Shared);
  Status(ToolOutcome(TStrUtils::FormatStr(Tr("The signing tool \"%s\""), FSigningToolName), run));
}

// One line on how a tool the build runs ended: why it could not start, or its exit code and what it said.
QString TCompilerModule::TBuild::ToolOutcome(const QString &tool,
                                             const tl::expected<TSysUtils::TProgramEnd, QString> &run) const {
  if (!run)
    return tool + u' ' + TStrUtils::FormatStr(Tr("could not be started: %s"), run.error());
  const QString line =
      tool + u' ' + TStrUtils::FormatStr(Tr("ended with exit code %s."), QString::number(run->ExitCode));
  const QString said = QString::fromLocal8Bit(run->Output).simplified();
  return said.isEmpty() ? line : line + u' ' + said;
}

void TCompilerModule::TBuild::Announce(const QString &memberName) {
  if (!FOwner.OnCompilerStatus)
    return;
  const QString key = memberName.toCaseFolded();
  if (FAnnounced.contains(key))
    return;
  FAnnounced.insert(key);
  Status(TStrUtils::FormatStr(Tr("Adding \"%s\""), memberName));
}

void TCompilerModule::TBuild::CleanUp(const TStop *stop) {
  // An output not put in place goes, and the earlier one stays as it was.
  for (TTarget &target : FTargets) {
    target.Writer.reset();
    target.Output.reset();
  }
  if (FBuildDir) {
    const QString userTempDir = QFileInfo(FBuildDir->path()).absolutePath();
    FBuildDir->remove();
    // The shared folder goes too once it is empty. The system refuses to remove a folder that holds anything,
    // so the folder of a build still running keeps it.
    QDir().rmdir(userTempDir);
  }
  FBuildDir.reset();
  if (stop != nullptr && stop->Kind == TStop::Cancelled)
    FOwner.FCancelled = true;
}

TCompilerModule::TCompilerModule(TCompilerContext Context) : FContext(std::move(Context)) {}
TCompilerModule::~TCompilerModule() = default;

void TCompilerModule::CompileFromFile(const QString &AppFilePath) {
  FSuccess = false;
  FAppFilePath = AppFilePath;
  TBuild(*this).Run();
}

void TCompilerModule::DoCompilerStatus(const QString &Msg) {
  if (OnCompilerStatus)
    OnCompilerStatus(*this, Msg, FCancelled);
}

void TCompilerModule::DoCompilerError(const QString &Msg) {
  if (OnCompilerError)
    OnCompilerError(*this, Msg);
}

} // namespace vantorel
