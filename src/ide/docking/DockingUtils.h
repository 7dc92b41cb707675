#pragma once

#include <QString>
#include <QStringList>

namespace vantorel::ide {

// Named arrangements of the program's panels, one layout file each ("<Name>.xml" in our layout format) in the
// user's layouts folder; "Session" is kept for the arrangement of a session. The IDE offers none of them to the user
// yet: these name and find the files for the day it does.
class TDockingUtils {
public:
  TDockingUtils() = delete;

  // The file of the layout called name; empty for a name that is not a plain file name (empty, ".", "..", or with
  // a folder separator), so no name reaches outside the layouts folder.
  static QString UserLayoutPath(const QString &name);
  static bool UserLayoutExists(const QString &name);
  static QString UserSessionLayoutPath();
  static bool UserSessionLayoutExists();
  // The names of the layout files in the folder's own order, the session's left out.
  static QStringList GetUserLayouts();
  static qsizetype UserLayoutsCount();
};

} // namespace vantorel::ide
