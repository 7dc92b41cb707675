/*
 * Ties one open app project to its document panel. The constructor builds the panel, its main form
 * and the index form with the preview, docks the panel as a tab and starts the preview. The
 * project lives in FProject. Setters change it, SaveToFile writes a copy with a rebased icon path,
 * and the save paths report through the apps module's dialogs. Closing goes through CloseQuery,
 * which may ask to save, and then OnClose, which removes the module from the apps module.
 */
#include "ide/project/AppModule.h"

#include "ide/docking/DockSite.h"
#include "ide/panes/AppIndexDockForm.h"
#include "ide/panes/AppMainDockForm.h"
#include "ide/project/AppsModule.h"
#include "shared/config/RecentFilesConfig.h"
#include "shared/core/StrUtils.h"
#include "shared/core/WaitCursor.h"
#include "shared/i18n/I18nModule.h"
#include "shared/project/ProjectFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vantorel::ide {

TAppModule::TAppModule(TAppsModule &apps, TDockSite &site, const QIcon &image, TAppProject project,
                       const TAppPreviewHost &previewHost)
    : QObject(&apps), FApps(apps), FSite(site), FProject(std::move(project)),
      FDockPanel(new TDockPanel(TDockPanelKind::Document)), FDockForm(new TAppMainDockForm),
      FAppIndexDockForm(new TAppIndexDockForm(FProject, previewHost)) {
  FDockPanel->SetImage(image);
  FDockPanel->SetCaption(FProject.AppName);
  FDockPanel->SetContent(FDockForm);
  FDockForm->SetCaptions(FProject.AppName);
  FDockForm->AppIndexDockPanel()->SetContent(FAppIndexDockForm);
  // Both callbacks capture this, which is why the destructor clears them: the panel lives on until
  // deleteLater runs.
  FDockPanel->OnCloseQuery = [this] { return CloseQuery(); };
  FDockPanel->OnClose = [this] { FApps.RemoveApp(this); };
  connect(FDockPanel, &TDockPanel::Entered, this, [this] { FApps.SetCurrentApp(this); });
  FSite.AddDocumentPanel(FDockPanel);
  FSite.DockAsTabbedDoc(FDockPanel);
  FAppIndexDockForm->StartPreview();
}

// The panel may still be handling the event that closed it. The preview refers to the project and goes with it.
TAppModule::~TAppModule() {
  delete FAppIndexDockForm;
  FDockPanel->OnCloseQuery = nullptr;
  FDockPanel->OnClose = nullptr;
  FDockPanel->hide();
  FDockPanel->deleteLater();
}

tl::expected<TAppProject, QString> TAppModule::ReadProjectFile(const QString &filePath) {
  TAppProject project;
  const auto loaded = TProjectFile::LoadFromFile(filePath, project);
  if (!loaded)
    return tl::unexpected(loaded.error());
  // The outer error is a failed read. An inner false means the file was read but is no app
  // project, and that case gets its own message.
  if (!*loaded)
    return tl::unexpected(
        TStrUtils::FormatStr(Tr("The %s file is not an app project file."), QDir::toNativeSeparators(filePath)));
  // FilePath is set from where the file was read, not from its content.
  project.FilePath = filePath;
  return project;
}

void TAppModule::SetIndexHtmlFilePath(const QString &filePath) {
  FProject.IndexHtmlFilePath = filePath;
  FAppIndexDockForm->UpdateAppDirPath();
}

void TAppModule::SetAppName(const QString &value) {
  if (value == FProject.AppName)
    return;
  FProject.AppName = value;
  FDockPanel->SetCaption(value);
}

void TAppModule::SetWidth(int value) {
  // Width and height change only the project. Unlike SetAppName, nothing on screen follows.
  if (value != FProject.Width)
    FProject.Width = value;
}

void TAppModule::SetHeight(int value) {
  if (value != FProject.Height)
    FProject.Height = value;
}

tl::expected<void, QString> TAppModule::SaveToFile(const QString &filePath) {
  const TWaitCursor cursor;
  // Pending options are stored first. If that fails, no file is written and FIsModified keeps its
  // value.
  if (OnStorePendingOptions)
    if (auto stored = OnStorePendingOptions(); !stored)
      return stored;
  // What is written is a copy, so FProject's path and icon path change only in SaveUnderNewPath,
  // after a successful write.
  auto written = TProjectFile::SaveToFile(SavedProject(filePath), filePath);
  if (written)
    FIsModified = false;
  return written;
}

tl::expected<QString, QString> TAppModule::GetXml() const {
  return TProjectFile::GetXml(SavedProject(FProject.FilePath));
}

TAppProject TAppModule::SavedProject(const QString &filePath) const {
  TAppProject saved = FProject;
  saved.FilePath = filePath;
  saved.IcoPath = RebasedIcoPath(filePath);
  return saved;
}

QString TAppModule::RebasedIcoPath(const QString &newFilePath) const {
  // The icon's path is relative to the project file's folder: a project saved into another folder takes it along,
  // or its builds would find no icon there.
  const QString &path = FProject.IcoPath;
  // The path is kept as it is when it is empty or absolute, or when the project was never saved.
  if (path.isEmpty() || QDir::isAbsolutePath(path) || FProject.FilePath.isEmpty())
    return path;
  const QDir oldDir = QFileInfo(FProject.FilePath).absoluteDir(), newDir = QFileInfo(newFilePath).absoluteDir();
  // For example, a project at /a/p.vkr with the icon img/i.ico, saved to /b/p.vkr, gets
  // ../a/img/i.ico.
  return oldDir == newDir ? path : newDir.relativeFilePath(oldDir.absoluteFilePath(path));
}

TAppModule::TSaveResult TAppModule::Save() {
  // A project without a path goes through the save dialog as Save As does, but there is nothing to
  // drop from the recent files.
  if (FProject.FilePath.isEmpty())
    return SaveUnderNewPath(FApps.Dialogs().AskSavePath(DialogFolder(), FProject.AppName), false);
  if (const auto written = SaveToFile(FProject.FilePath); !written) {
    ReportError(written.error());
    return TSaveResult::Failed;
  }
  return TSaveResult::Saved;
}

TAppModule::TSaveResult TAppModule::SaveAs() {
  return SaveUnderNewPath(FApps.Dialogs().AskSavePath(DialogFolder(), FProject.AppName), true);
}

TAppModule::TSaveResult TAppModule::SaveUnderNewPath(const QString &filePath, bool replaceRecent) {
  if (filePath.isEmpty())
    return TSaveResult::Cancelled;
  if (const auto written = SaveToFile(filePath); !written) {
    ReportError(written.error());
    return TSaveResult::Failed;
  }
  // Save As drops the old path from the recent files. The new path is added in either case and
  // listeners are told.
  if (replaceRecent)
    FApps.RecentFiles().RemoveRecent(FProject.FilePath);
  // The icon path is rebased against the old FilePath, so this must run before FilePath changes.
  FProject.IcoPath = RebasedIcoPath(filePath);
  FProject.FilePath = filePath;
  FApps.RecentFiles().AddToRecents(filePath);
  emit FApps.RecentFilesChanged();
  return TSaveResult::Saved;
}

bool TAppModule::Close() { return FSite.ClosePanel(FDockPanel); }

bool TAppModule::CloseQuery() {
  if (!FIsModified)
    return true;
  const TMsgDlgBtn answer = FApps.Dialogs().Ask(
      TStrUtils::FormatStr(Tr("The %s app is modified. Do you want to save the changes?"), FProject.AppName),
      {TMsgDlgBtn::Yes, TMsgDlgBtn::No, TMsgDlgBtn::Cancel}, TMsgDlgBtn::Cancel);
  if (answer == TMsgDlgBtn::No)
    return true;
  // Cancel, or any other answer, keeps the app open.
  if (answer != TMsgDlgBtn::Yes)
    return false;
  // Saved under a path chosen now, the project closes with its path and the recent files as they were.
  const QString filePath =
      FProject.FilePath.isEmpty() ? FApps.Dialogs().AskSavePath(DialogFolder(), FProject.AppName) : FProject.FilePath;
  if (filePath.isEmpty())
    return false;
  if (const auto written = SaveToFile(filePath); !written) {
    ReportError(written.error());
    return false;
  }
  return true;
}

tl::expected<void, QString> TAppModule::RenameApp(const QString &newName) {
  if (FProject.FilePath.isEmpty())
    return {};
  // Names that would leave the folder, or that name a folder, are refused.
  if (newName.isEmpty() || newName.contains(QLatin1Char('/')) || newName == QLatin1String(".") ||
      newName == QLatin1String(".."))
    return tl::unexpected(TStrUtils::FormatStr(Tr("\"%s\" is not a valid file name."), newName));
  const QString target =
      QFileInfo(FProject.FilePath).absolutePath() + QLatin1Char('/') + newName + QStringLiteral(".vkr");
  if (QFileInfo::exists(target))
    return tl::unexpected(TStrUtils::FormatStr(Tr("The %s file already exists."), target));
  // The file is renamed on disk before saving. If the save then fails, the file keeps its new name
  // and FilePath points to it.
  if (QFile file(FProject.FilePath); !file.rename(target))
    return tl::unexpected(file.errorString());
  FProject.FilePath = target;
  if (Save() != TSaveResult::Saved)
    return tl::unexpected(TStrUtils::FormatStr(Tr("The %s file cannot be saved."), target));
  return {};
}

QString TAppModule::DialogFolder() const {
  // The dialogs open in the index page's folder. An empty result lets each dialog choose its own
  // folder.
  return FProject.IndexHtmlFilePath.isEmpty() ? QString() : QFileInfo(FProject.IndexHtmlFilePath).absolutePath();
}

void TAppModule::ReportError(const QString &text) const { FApps.Dialogs().ShowError(text); }

} // namespace vantorel::ide
