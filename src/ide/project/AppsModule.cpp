#include "ide/project/AppsModule.h"

#include "ide/docking/DockSite.h"
#include "ide/panes/AppMainDockForm.h"
#include "ide/project/AppModule.h"
#include "shared/config/RecentFilesConfig.h"
#include "shared/core/StrUtils.h"
#include "shared/i18n/I18nModule.h"

#include <QDir>
#include <QFileInfo>

namespace vantorel::ide {

namespace {

// Project files are a few kilobytes; a file far larger is not one, and reading it would stall the IDE.
constexpr qint64 MaxProjectFileSize = 16 << 20;

} // namespace

TAppsModule::TAppsModule(TDockSite &site, IAppDialogs &dialogs, TRecentFilesConfig &recentFiles, QIcon appImage,
                         TAppPreviewHost previewHost)
    : FSite(site), FDialogs(dialogs), FRecentFiles(recentFiles), FAppImage(std::move(appImage)),
      FPreviewHost(std::move(previewHost)) {}

TAppsModule::~TAppsModule() {
  FCurrentApp = nullptr;
  qDeleteAll(std::exchange(FAppsList, {}));
}

TAppModule *TAppsModule::OpenApp(const QString &filePath) {
  const QFileInfo file(filePath);
  const QString shown = QDir::toNativeSeparators(filePath);
  if (!file.exists()) {
    FDialogs.ShowError(TStrUtils::FormatStr(Tr("Sorry, the %s file do not exists."), shown));
    return nullptr;
  }
  // A folder, a pipe or a device would hang or exhaust the reader.
  if (!file.isFile() || file.size() > MaxProjectFileSize) {
    FDialogs.ShowError(TStrUtils::FormatStr(Tr("The %s file is not an app project file."), shown));
    return nullptr;
  }
  if (TAppModule *open = FindOpenApp(file.canonicalFilePath())) {
    FSite.ShowPanel(open->DockPanel());
    UpdateAppInfo();
    return open;
  }
  auto project = TAppModule::ReadProjectFile(file.absoluteFilePath());
  if (!project) {
    FDialogs.ShowError(project.error());
    return nullptr;
  }
  TAppModule *app = AddApp(new TAppModule(*this, FSite, FAppImage, std::move(*project), FPreviewHost));
  app->DockForm()->ApplyDesignLayout();
  // The preview shows the engine's not-found page, which does not say which file it wanted.
  const QString indexPage = app->Project().IndexHtmlFilePath;
  if (!QFileInfo(indexPage).isFile())
    emit Information(
        TStrUtils::FormatStr(Tr("The index page %s does not exist."), QDir::toNativeSeparators(indexPage)));
  UpdateAppInfo();
  FRecentFiles.AddToRecents(app->FilePath());
  emit RecentFilesChanged();
  return app;
}

void TAppsModule::OpenApps(const QString &folder) {
  for (const QString &filePath : FDialogs.AskOpenPaths(folder))
    OpenApp(filePath);
}

// Choosing a page to start from says nothing of who wrote the folder it lies in: the folder keeps the trust it has.
TAppModule *TAppsModule::CreateApp(const QString &indexHtmlFilePath) {
  TAppProject project;
  project.AppName = GetNewAppName();
  project.IndexHtmlFilePath = indexHtmlFilePath;
  return AddApp(new TAppModule(*this, FSite, FAppImage, std::move(project), FPreviewHost));
}

TAppModule *TAppsModule::AddApp(TAppModule *app) {
  FAppsList.append(app);
  FCurrentApp = nullptr;
  SetCurrentApp(app);
  return app;
}

TAppModule *TAppsModule::FindOpenApp(const QString &canonicalPath) const {
  for (TAppModule *app : FAppsList)
    if (!app->FilePath().isEmpty() && QFileInfo(app->FilePath()).canonicalFilePath() == canonicalPath)
      return app;
  return nullptr;
}

void TAppsModule::SaveAll() {
  for (TAppModule *app : QList(FAppsList))
    app->Save();
}

bool TAppsModule::CloseAll() {
  for (qsizetype index = FAppsList.size() - 1; index >= 0; --index) {
    TAppModule *app = FAppsList[index];
    if (app->IsModified() && !CloseModified(app, FAppsList.size() > 1))
      return false;
    app->Close();
  }
  return true;
}

// Settles the question about one modified project so that its panel closes without asking again; false when
// the user cancelled or the project could not be saved.
bool TAppsModule::CloseModified(TAppModule *app, bool offerNoToAll) {
  FSite.ShowPanel(app->DockPanel());
  TMsgDlgButtons buttons{TMsgDlgBtn::Yes, TMsgDlgBtn::No, TMsgDlgBtn::Cancel};
  if (offerNoToAll)
    buttons.insert(TMsgDlgBtn::NoToAll);
  const TMsgDlgBtn answer =
      FDialogs.Ask(TStrUtils::FormatStr(Tr("%s is modified. Do you want to save the changes?"), app->AppName()),
                   buttons, TMsgDlgBtn::Cancel);
  switch (answer) {
  case TMsgDlgBtn::Yes: return app->Save() == TAppModule::TSaveResult::Saved;
  case TMsgDlgBtn::NoToAll:
    for (TAppModule *other : FAppsList)
      other->SetModified(false);
    return true;
  case TMsgDlgBtn::No: app->SetModified(false); return true;
  default: return false;
  }
}

QString TAppsModule::GetNewAppName() {
  QStringList names;
  for (const TAppModule *app : FAppsList)
    names << app->AppName();
  QString name;
  do
    name = QStringLiteral("New App %1").arg(++FAppCreationCount);
  while (names.contains(name));
  return name;
}

void TAppsModule::SetCurrentApp(TAppModule *app) {
  if (app == FCurrentApp)
    return;
  FCurrentApp = app;
  if (app)
    FSite.ShowPanel(app->DockPanel());
  UpdateAppInfo();
  emit AppsChanged();
}

void TAppsModule::UpdateAppInfo() {
  if (FAppsList.isEmpty())
    FAppCreationCount = 0;
  else if (FCurrentApp)
    FCurrentApp->DockForm()->SetCaptions(FCurrentApp->AppName());
}

void TAppsModule::RemoveApp(TAppModule *app) {
  if (app == FCurrentApp)
    FCurrentApp = nullptr;
  if (FAppsList.removeOne(app))
    app->deleteLater();
  UpdateAppInfo();
  emit AppsChanged();
}

} // namespace vantorel::ide
