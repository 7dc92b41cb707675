#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class QFileInfo;

namespace vantorel {

// Which files of an app folder a build leaves out besides the project's masks, whatever they are named: what
// would leak from the developer's machine (the project file with its password, the compile script with its
// paths), the project's own compiled apps, which would make each app carry the one before it, and links to files
// outside the app folder.
class TAppFileFilter {
public:
  enum class TReason { FolderLink, OutsideLink, CompiledApp, ProjectFile, CompileScript };

  struct TProject {
    QString FilePath; // the project file being compiled
    QString ID;       // its App ID
    QString Name;     // its app Name
    QString AppDir;   // the folder of its index page, ending in "/"
    QStringList OutputPaths;
  };

  explicit TAppFileFilter(TProject Project);

  // Why the file, or the link to a folder, is left out; none when it goes into the app.
  std::optional<TReason> LeftOut(const QFileInfo &File) const;

  // The status format for a reason, in English: "%s" stands for the member's name.
  static const char *StatusFormat(TReason Reason);

private:
  bool IsProjectFile(const QFileInfo &File) const;
  bool IsCompileScript(const QFileInfo &File) const;
  bool IsCompiledApp(const QFileInfo &File) const;

  TProject FProject;
  QString FCanonicalAppDir;
  QStringList FProjectPaths; // as given and as the system resolves it
};

} // namespace vantorel
