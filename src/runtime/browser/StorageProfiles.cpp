#include "runtime/browser/StorageProfiles.h"
#include "runtime/browser/WebEngineEnvironment.h"

#include <QRegularExpression>
#include <QWebEngineProfile>
#include <map>

namespace vantorel {

namespace {

bool IsStorageName(const QString &name) {
  static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9]{1,64}$"));
  return plain.match(name).hasMatch();
}

} // namespace

QWebEngineProfile *TStorageProfiles::Get(const QString &storageName) {
  if (!IsStorageName(storageName))
    return TWebEngineEnvironment::Profile();
  // The profiles belong to the application, which frees them before the engine ends.
  static std::map<QString, QWebEngineProfile *> made;
  QWebEngineProfile *&profile = made[storageName];
  if (!profile)
    profile = TWebEngineEnvironment::NewProfile(storageName, TWebEngineEnvironment::UserDataFolder() +
                                                                 QStringLiteral("Profiles/") + storageName +
                                                                 QLatin1Char('/'));
  return profile;
}

} // namespace vantorel
