#include "shared/compiler/AppFileFilter.h"

#include "shared/archive/AppArchiveNames.h"
#include "shared/archive/AppArchiveReader.h"
#include "shared/archive/ArchivePassword.h"
#include "shared/compiler/OutputFile.h"
#include "shared/core/StrUtils.h"
#include "shared/exe/ExeUtils.h"
#include "shared/project/AppIni.h"
#include "shared/project/ProjectFileReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vantorel {

namespace {

// A compile script is a few lines; a project file a few pages.
constexpr qint64 MaxScriptSize = 64 * 1024;
constexpr qint64 MaxProjectFileSize = 4 * 1024 * 1024;

bool SameID(const QString &a, const QString &b) { return !a.isEmpty() && a.compare(b, Qt::CaseInsensitive) == 0; }

} // namespace

TAppFileFilter::TAppFileFilter(TProject Project) : FProject(std::move(Project)) {
  FCanonicalAppDir = QFileInfo(FProject.AppDir).canonicalFilePath() + u'/';
  const QFileInfo project(FProject.FilePath);
  FProjectPaths = {project.absoluteFilePath(), project.canonicalFilePath()};
  FProjectPaths.removeAll(QString());
  FProjectPaths.removeDuplicates();
}

std::optional<TAppFileFilter::TReason> TAppFileFilter::LeftOut(const QFileInfo &File) const {
  // Not followed, wherever it leads: nothing outside comes in through it and a loop cannot hang the build.
  if (File.isDir() && File.isSymLink())
    return TReason::FolderLink;
  // A link's target is followed by the archive writer: one leading out of the app folder would pack any file
  // of the machine that the developer may read.
  if (File.isSymLink() && !File.canonicalFilePath().startsWith(FCanonicalAppDir))
    return TReason::OutsideLink;
  const QString path = File.absoluteFilePath();
  if (FProject.OutputPaths.contains(path))
    return TReason::CompiledApp;
  for (const QString &output : FProject.OutputPaths)
    if (File.absolutePath() == QFileInfo(output).absolutePath() &&
        TOutputFile::IsPartialName(File.fileName(), QFileInfo(output).fileName()))
      return TReason::CompiledApp;
  if (IsProjectFile(File))
    return TReason::ProjectFile;
  if (IsCompileScript(File))
    return TReason::CompileScript;
  if (IsCompiledApp(File))
    return TReason::CompiledApp;
  return std::nullopt;
}

// The one being compiled, by its path; one named after the app; any other of the same app, by its ID.
bool TAppFileFilter::IsProjectFile(const QFileInfo &File) const {
  if (FProjectPaths.contains(File.canonicalFilePath()))
    return true;
  const QString name = File.fileName();
  if (name.compare(FProject.Name + QStringLiteral(".vkr"), Qt::CaseInsensitive) == 0)
    return true;
  if (!name.endsWith(QStringLiteral(".vkr"), Qt::CaseInsensitive) || File.size() > MaxProjectFileSize)
    return false;
  TProjectFileReader reader;
  return reader.LoadFromFile(File.filePath()) && reader.HasApp() &&
         SameID(reader.Text("ID").value_or(QString()).trimmed(), FProject.ID);
}

// The IDE's compile script names the project file it compiles on a line of its own.
bool TAppFileFilter::IsCompileScript(const QFileInfo &File) const {
  if (File.size() > MaxScriptSize)
    return false;
  QFile file(File.filePath());
  if (!file.open(QIODevice::ReadOnly) || file.peek(2) != "#!")
    return false;
  const QList<QByteArray> lines = file.readAll().split('\n');
  for (const QString &path : FProjectPaths)
    if (lines.contains((QStringLiteral("APP=") + TStrUtils::ShellQuote(path)).toUtf8()))
      return true;
  return false;
}

// A program with an app archive whose settings carry this project's App ID, whatever its name and folder.
bool TAppFileFilter::IsCompiledApp(const QFileInfo &File) const {
  QFile file;
  TExeUtils exe(File.filePath());
  const auto region = exe.MapZipFromExe(file);
  if (!region)
    return false;
  TAppArchiveReader archive;
  if (!archive.Open(*region, TArchivePassword::Get()))
    return false;
  const auto ini = archive.Extract(TAppArchiveNames::AppIni());
  return ini && SameID(TAppIni::FromBytes(*ini).ReadString(QStringLiteral("ID"), QString()), FProject.ID);
}

const char *TAppFileFilter::StatusFormat(TReason Reason) {
  switch (Reason) {
  case TReason::FolderLink: return "Leaving out \"%s\": it is a link to a folder.";
  case TReason::OutsideLink: return "Leaving out \"%s\": it is a link to a file outside the app folder.";
  case TReason::CompiledApp: return "Leaving out \"%s\": it is a compiled app of this project.";
  case TReason::ProjectFile: return "Leaving out \"%s\": it is a project file of this app.";
  case TReason::CompileScript: return "Leaving out \"%s\": it is the compile script of this project.";
  }
  return "";
}

} // namespace vantorel
