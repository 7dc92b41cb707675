#pragma once

#include <QString>

class QWebEngineProfile;

namespace vantorel {

// The web storages that forms ask for by name: one profile per name, shared by every form that names it and kept
// until the program ends. A profile freed with the last form that used it and made again at once for the same name
// lost what that form's pages had just written to local storage.
class TStorageProfiles {
public:
  TStorageProfiles() = delete;

  // Empty or a name of anything but letters and digits: the program's own profile.
  static QWebEngineProfile *Get(const QString &storageName);
};

} // namespace vantorel
