/*
 * Keeps one profile per valid storage name in a process-wide map, together with a count of its
 * holders. Acquire creates the profile on first use under the user-data folder's Profiles/<name>/
 * and counts each call. Release finds the entry by its profile pointer and counts down. At zero it
 * schedules a check on the event loop that deletes the profile only if it is still unused. An
 * invalid name gives the program's own profile, which is not in the map, so Release ignores it.
 */
#include "runtime/browser/StorageProfiles.h"
#include "runtime/browser/WebEngineEnvironment.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QTimer>
#include <QWebEngineProfile>
#include <algorithm>
#include <map>

namespace vantorel {

namespace {

struct THeld {
  QWebEngineProfile *Profile;
  // Acquire calls not yet matched by a Release.
  int Users;
};

std::map<QString, THeld> &Held() {
  static std::map<QString, THeld> held;
  return held;
}

bool IsStorageName(const QString &name) {
  // For example "Notes2" matches, while "", "my notes", "a/b" or a 65-character name do not. Only
  // letters and digits reach the folder path built from the name.
  static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9]{1,64}$"));
  return plain.match(name).hasMatch();
}

} // namespace

QWebEngineProfile *TStorageProfiles::Acquire(const QString &storageName) {
  if (!IsStorageName(storageName))
    return TWebEngineEnvironment::Profile();
  auto held = Held().find(storageName);
  // A new entry starts at zero users and is counted up just below.
  if (held == Held().end())
    held = Held()
               .emplace(storageName,
                        THeld{TWebEngineEnvironment::NewProfile(storageName, TWebEngineEnvironment::UserDataFolder() +
                                                                                 QStringLiteral("Profiles/") +
                                                                                 storageName + QLatin1Char('/')),
                              0})
               .first;
  ++held->second.Users;
  return held->second.Profile;
}

void TStorageProfiles::Release(QWebEngineProfile *profile) {
  // A linear search by pointer, since Release is given only the profile.
  const auto held = std::find_if(Held().begin(), Held().end(),
                                 [profile](const auto &entry) { return entry.second.Profile == profile; });
  // A profile not in the map (the program's own, or one already freed) is left alone.
  if (held == Held().end() || --held->second.Users > 0)
    return;
  // Freed from the event loop, once the pages of the form that let go (its windows and tools too) are gone; a form
  // that took it again meanwhile keeps it.
  const QString name = held->first;
  // The name is copied because the entry may be erased or replaced before the timer fires; it is
  // looked up again by name then.
  QTimer::singleShot(0, QCoreApplication::instance(), [name] {
    const auto unused = Held().find(name);
    if (unused == Held().end() || unused->second.Users > 0)
      return;
    // Deleted before the entry that holds the pointer is erased.
    delete unused->second.Profile;
    Held().erase(unused);
  });
}

} // namespace vantorel
