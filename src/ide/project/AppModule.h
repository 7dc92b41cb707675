#pragma once

#include "shared/project/AppProject.h"

#include <QObject>
#include <QString>
#include <functional>
#include <tl/expected.hpp>

class QIcon;

namespace vantorel::ide {

class TAppIndexDockForm;
class TAppMainDockForm;
class TAppsModule;
struct TAppPreviewHost;
class TDockPanel;
class TDockSite;

// One app project open in the IDE: its settings, its file, the modified flag, and its document panel with the
// inner docking form for its preview and options panes. Made and freed by the list of open projects.
class TAppModule : public QObject {
  Q_OBJECT

public:
  enum class TSaveResult { Saved, Cancelled, Failed };

  // Docks the project's panel as the last document of the site and opens its index page in the preview.
  TAppModule(TAppsModule &apps, TDockSite &site, const QIcon &image, TAppProject project,
             const TAppPreviewHost &previewHost);
  ~TAppModule() override;

  // The settings of a project file, with "IndexHtml" made absolute. A file that cannot be read, is no XML or has
  // no "App" is an error: binding it would save defaults and a new App ID over the user's file.
  static tl::expected<TAppProject, QString> ReadProjectFile(const QString &filePath);

  const TAppProject &Project() const { return FProject; }
  TAppProject &Project() { return FProject; }
  const QString &AppName() const { return FProject.AppName; }
  // Renames the app; only the outer panel's caption follows.
  void SetAppName(const QString &value);
  const QString &FilePath() const { return FProject.FilePath; }
  // The preview serves the new page's folder from its next request on; it goes on showing what it shows.
  void SetIndexHtmlFilePath(const QString &filePath);
  // The window size the project gives its app; a new value is stored only when it differs.
  void SetWidth(int value);
  void SetHeight(int value);
  bool IsModified() const { return FIsModified; }
  void SetModified(bool modified) { FIsModified = modified; }

  // Set by the options pane: stores its edits that the project does not hold yet, before every write of the
  // project file; an error when they cannot be stored, and the file is not written.
  std::function<tl::expected<void, QString>()> OnStorePendingOptions;

  TDockPanel *DockPanel() const { return FDockPanel; }
  TAppMainDockForm *DockForm() const { return FDockForm; }
  TAppIndexDockForm *AppIndexDockForm() const { return FAppIndexDockForm; }

  // Writes the project file for the project as it would be at filePath, with the hourglass meanwhile; FilePath
  // itself does not change.
  tl::expected<void, QString> SaveToFile(const QString &filePath);
  // The text SaveToFile writes to FilePath.
  tl::expected<QString, QString> GetXml() const;
  // Saves to FilePath, or asks for one first. A failed write is reported and leaves the path and the recent files
  // as they were.
  TSaveResult Save();
  TSaveResult SaveAs();
  // Closes the panel, which asks about unsaved changes first; true when it closed.
  bool Close();
  // Moves the project file beside itself under the new name and saves it there; refused when the name is not a
  // plain file name, the target exists or the move fails.
  tl::expected<void, QString> RenameApp(const QString &newName);

  // A language of the project, kept in memory only: no part of the program sets or reads it yet.
  QString Language;
  QString LanguageName;

private:
  // The project as its file at filePath holds it.
  TAppProject SavedProject(const QString &filePath) const;
  TSaveResult SaveUnderNewPath(const QString &filePath, bool replaceRecent);
  // IcoPath as it reads from a project file at newFilePath.
  QString RebasedIcoPath(const QString &newFilePath) const;
  bool CloseQuery();
  QString DialogFolder() const;
  void ReportError(const QString &text) const;

  TAppsModule &FApps;
  TDockSite &FSite;
  TAppProject FProject;
  bool FIsModified = false;
  TDockPanel *FDockPanel;
  TAppMainDockForm *FDockForm;
  TAppIndexDockForm *FAppIndexDockForm;
};

} // namespace vantorel::ide
