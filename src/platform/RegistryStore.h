#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <variant>

namespace vantorel::platform {

// A registry value: a string, a 32-bit integer (DWORD) or raw bytes.
using TRegistryValue = std::variant<QString, quint32, QByteArray>;

// The current user's registry: keys separated by "\" and relative to the user's root, key and value names
// matched without letter case. The store is one file; every change rewrites it whole under a lock, so a
// crash leaves the old or the new store and several processes writing at once lose nothing.
class TRegistryStore {
public:
  explicit TRegistryStore(QString filePath);

  const QString &GetFilePath() const { return FFilePath; }

  bool KeyExists(const QString &key) const;
  bool ValueExists(const QString &key, const QString &name) const;
  // Nothing when the key or the value does not exist.
  std::optional<TRegistryValue> ReadValue(const QString &key, const QString &name) const;
  // Nothing as well when the value holds no string.
  std::optional<QString> ReadString(const QString &key, const QString &name) const;

  // Creates the key and its missing parents, and replaces a value of any type. False when the store could
  // not be written, or for a key more than 500 levels deep.
  bool WriteValue(const QString &key, const QString &name, const TRegistryValue &value);
  // False when there was nothing to delete or the store could not be written.
  bool DeleteValue(const QString &key, const QString &name);
  // Deletes the key with all its subkeys; the root itself cannot be deleted.
  bool DeleteKey(const QString &key);

private:
  QString FFilePath;
};

} // namespace vantorel::platform
