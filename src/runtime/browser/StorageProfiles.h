#pragma once

#include <QString>

class QWebEngineProfile;

namespace vantorel {

// The web storages that forms ask for by name: one profile per name, shared by every form that names it and freed
// once the last of them has gone, so that the engine holds only the storages of the forms that are open.
class TStorageProfiles {
public:
  TStorageProfiles() = delete;

  // Empty or a name of anything but letters and digits: the program's own profile.
  static QWebEngineProfile *Acquire(const QString &storageName);
  // Once for every Acquire, after the form's pages are freed or are being freed.
  static void Release(QWebEngineProfile *profile);
};

} // namespace vantorel
