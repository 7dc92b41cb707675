#pragma once

#include <QString>

namespace vantorel {

// Operating-system helpers shared by every program. Class methods only; folder results end in "/".
class TSysUtils {
public:
  TSysUtils() = delete;

  // Special folders. A folder the system does not give comes back as a lone "/".
  static QString GetUserDesktopDirPath();
  static QString GetUserDocumentsDirPath();
  static QString GetUserAppDataDirPath();
  static QString GetLocalAppDataDirPath();
  static QString GetTempDirPath();
};

} // namespace vantorel
