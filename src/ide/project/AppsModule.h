#pragma once

#include "ide/panes/AppIndexDockForm.h"
#include "ide/project/AppDialogs.h"

#include <QIcon>
#include <QList>
#include <QObject>

namespace vantorel {
class TRecentFilesConfig;
}

namespace vantorel::ide {

class TAppModule;
class TDockSite;

// The projects open in the IDE, in the order they were opened or created, and the current one that the main
// window's commands act on.
class TAppsModule : public QObject {
  Q_OBJECT

public:
  // Project panels dock into site with the image given; their previews are made with previewHost.
  TAppsModule(TDockSite &site, IAppDialogs &dialogs, TRecentFilesConfig &recentFiles, QIcon appImage,
              TAppPreviewHost previewHost = {});
  ~TAppsModule() override;

  const QList<TAppModule *> &AppsList() const { return FAppsList; }
  TAppModule *CurrentApp() const { return FCurrentApp; }
  IAppDialogs &Dialogs() const { return FDialogs; }
  TRecentFilesConfig &RecentFiles() const { return FRecentFiles; }

  // Opens the project file, or brings its panel forward when it is open already (under any spelling of its path).
  // Only a regular file of a project's size that reads as a project is opened; anything else is reported. The
  // project, or none.
  TAppModule *OpenApp(const QString &filePath);
  // The "Open app" dialog, in the folder given (empty: where it was last); every file chosen opens.
  void OpenApps(const QString &folder = {});
  // A new project, not yet saved, for an existing index page; its folder is trusted only as far as it was before.
  TAppModule *CreateApp(const QString &indexHtmlFilePath);
  void SaveAll();
  // Closes every project from the last one, asking about unsaved ones; false when the user cancelled.
  bool CloseAll();
  QString GetNewAppName();
  // Empty clears the current project.
  void SetCurrentApp(TAppModule *app);
  void UpdateAppInfo();
  // Called by a project whose panel has closed.
  void RemoveApp(TAppModule *app);

signals:
  void RecentFilesChanged();
  // A project was added or removed, or the current one changed.
  void AppsChanged();
  // A line for the program's messages.
  void Information(const QString &line);

private:
  TAppModule *FindOpenApp(const QString &canonicalPath) const;
  TAppModule *AddApp(TAppModule *app);
  bool CloseModified(TAppModule *app, bool offerNoToAll);

  TDockSite &FSite;
  IAppDialogs &FDialogs;
  TRecentFilesConfig &FRecentFiles;
  QIcon FAppImage;
  TAppPreviewHost FPreviewHost;
  QList<TAppModule *> FAppsList;
  TAppModule *FCurrentApp = nullptr;
  int FAppCreationCount = 0;
};

} // namespace vantorel::ide
