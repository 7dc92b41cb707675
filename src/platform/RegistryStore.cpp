#include "platform/RegistryStore.h"

#include "platform/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace vantorel::platform {

namespace {

// The store's file layout: {"Format": ..., "Root": key}, a key being {"Name", "Keys": [key...],
// "Values": [{"Name", "Type": "String"|"Integer"|"Binary", "Data"}]}; binary data is base64.
const QString FormatName = QStringLiteral("Vantorel registry 1");
constexpr int LockTimeoutMs = 10000;
// Each level of keys nests the file two levels deeper, and the JSON reader takes 1,024 levels: a deeper key would
// be saved into a store that no longer reads back.
constexpr qsizetype MaxKeyDepth = 500;

struct TNamedValue {
  QString Name;
  TRegistryValue Value;
};

struct TKey {
  QString Name;
  std::vector<TKey> Keys;
  std::vector<TNamedValue> Values;
};

bool SameName(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

QStringList KeyPath(const QString &key) { return key.split(QLatin1Char('\\'), Qt::SkipEmptyParts); }

template <class Items> auto FindByName(Items &items, const QString &name) {
  return std::find_if(items.begin(), items.end(), [&](const auto &item) { return SameName(item.Name, name); });
}

// The key at the path, or nothing; with create, missing keys are made on the way.
TKey *FindKey(TKey &root, const QStringList &path, bool create = false) {
  TKey *key = &root;
  for (const QString &name : path) {
    auto found = FindByName(key->Keys, name);
    if (found == key->Keys.end()) {
      if (!create)
        return nullptr;
      key->Keys.push_back(TKey{name, {}, {}});
      found = std::prev(key->Keys.end());
    }
    key = &*found;
  }
  return key;
}

QJsonValue ValueToJson(const TRegistryValue &value) {
  QJsonObject object;
  if (const auto *text = std::get_if<QString>(&value)) {
    object[QStringLiteral("Type")] = QStringLiteral("String");
    object[QStringLiteral("Data")] = *text;
  } else if (const auto *number = std::get_if<quint32>(&value)) {
    object[QStringLiteral("Type")] = QStringLiteral("Integer");
    object[QStringLiteral("Data")] = static_cast<qint64>(*number);
  } else {
    object[QStringLiteral("Type")] = QStringLiteral("Binary");
    object[QStringLiteral("Data")] = QString::fromLatin1(std::get<QByteArray>(value).toBase64());
  }
  return object;
}

std::optional<TRegistryValue> ValueFromJson(const QJsonObject &object) {
  const QString type = object.value(QStringLiteral("Type")).toString();
  const QJsonValue data = object.value(QStringLiteral("Data"));
  if (type == QLatin1String("String") && data.isString())
    return data.toString();
  if (type == QLatin1String("Integer") && data.isDouble())
    return static_cast<quint32>(data.toInteger());
  if (type == QLatin1String("Binary") && data.isString())
    return QByteArray::fromBase64(data.toString().toLatin1());
  return std::nullopt;
}

QJsonObject KeyToJson(const TKey &key) {
  QJsonArray keys;
  for (const TKey &child : key.Keys)
    keys.append(KeyToJson(child));
  QJsonArray values;
  for (const auto &[name, value] : key.Values) {
    QJsonObject object = ValueToJson(value).toObject();
    object[QStringLiteral("Name")] = name;
    values.append(object);
  }
  return QJsonObject{
      {QStringLiteral("Name"), key.Name}, {QStringLiteral("Keys"), keys}, {QStringLiteral("Values"), values}};
}

TKey KeyFromJson(const QJsonObject &object) {
  TKey key{object.value(QStringLiteral("Name")).toString(), {}, {}};
  for (const QJsonValue child : object.value(QStringLiteral("Keys")).toArray())
    key.Keys.push_back(KeyFromJson(child.toObject()));
  for (const QJsonValue item : object.value(QStringLiteral("Values")).toArray()) {
    const QJsonObject value = item.toObject();
    if (const auto read = ValueFromJson(value))
      key.Values.push_back({value.value(QStringLiteral("Name")).toString(), *read});
  }
  return key;
}

enum class TLoadFailure { CannotOpen, Unparsable };

// The whole store; an empty root when there is no file yet.
tl::expected<TKey, TLoadFailure> LoadStore(const QString &filePath) {
  QFile file(filePath);
  if (!file.exists())
    return TKey{};
  if (!file.open(QIODevice::ReadOnly))
    return tl::unexpected(TLoadFailure::CannotOpen);
  const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
  if (!document.isObject() || document.object().value(QStringLiteral("Format")).toString() != FormatName)
    return tl::unexpected(TLoadFailure::Unparsable);
  return KeyFromJson(document.object().value(QStringLiteral("Root")).toObject());
}

bool SaveStore(const QString &filePath, const TKey &root) {
  const QJsonObject store{{QStringLiteral("Format"), FormatName}, {QStringLiteral("Root"), KeyToJson(root)}};
  return TWholeFile::Write(filePath, QJsonDocument(store).toJson(QJsonDocument::Indented), {.OwnerOnly = true})
      .has_value();
}

// One change under the lock: load, change, save when the change says it changed something. A store file
// that does not read as one is kept aside rather than replaced by a store holding only this change; one that
// cannot be opened now (too many open files, say) fails the change and stays as it is.
bool ChangeStore(const QString &filePath, const std::function<bool(TKey &)> &change) {
  QDir().mkpath(QFileInfo(filePath).absolutePath());
  QLockFile lock(filePath + QStringLiteral(".lock"));
  if (!lock.tryLock(LockTimeoutMs))
    return false;
  tl::expected<TKey, TLoadFailure> root = LoadStore(filePath);
  if (!root && root.error() == TLoadFailure::CannotOpen)
    return false;
  if (!root) {
    const QString keptPath = filePath + QStringLiteral(".bad");
    QFile::remove(keptPath);
    if (!QFile::rename(filePath, keptPath))
      return false;
    root = TKey{};
  }
  return change(*root) && SaveStore(filePath, *root);
}

} // namespace

TRegistryStore::TRegistryStore(QString filePath) : FFilePath(std::move(filePath)) {}

bool TRegistryStore::KeyExists(const QString &key) const {
  tl::expected<TKey, TLoadFailure> root = LoadStore(FFilePath);
  return root && FindKey(*root, KeyPath(key));
}

bool TRegistryStore::ValueExists(const QString &key, const QString &name) const {
  return ReadValue(key, name).has_value();
}

std::optional<TRegistryValue> TRegistryStore::ReadValue(const QString &key, const QString &name) const {
  tl::expected<TKey, TLoadFailure> root = LoadStore(FFilePath);
  TKey *found = root ? FindKey(*root, KeyPath(key)) : nullptr;
  if (!found)
    return std::nullopt;
  const auto value = FindByName(found->Values, name);
  return value == found->Values.end() ? std::nullopt : std::optional<TRegistryValue>(value->Value);
}

std::optional<QString> TRegistryStore::ReadString(const QString &key, const QString &name) const {
  const std::optional<TRegistryValue> value = ReadValue(key, name);
  const auto *text = value ? std::get_if<QString>(&*value) : nullptr;
  return text ? std::optional<QString>(*text) : std::nullopt;
}

bool TRegistryStore::WriteValue(const QString &key, const QString &name, const TRegistryValue &value) {
  const QStringList path = KeyPath(key);
  if (path.size() > MaxKeyDepth)
    return false;
  return ChangeStore(FFilePath, [&](TKey &root) {
    TKey *target = FindKey(root, path, true);
    const auto existing = FindByName(target->Values, name);
    if (existing != target->Values.end())
      existing->Value = value;
    else
      target->Values.push_back({name, value});
    return true;
  });
}

bool TRegistryStore::DeleteValue(const QString &key, const QString &name) {
  return ChangeStore(FFilePath, [&](TKey &root) {
    TKey *target = FindKey(root, KeyPath(key));
    if (!target)
      return false;
    const auto existing = FindByName(target->Values, name);
    if (existing == target->Values.end())
      return false;
    target->Values.erase(existing);
    return true;
  });
}

bool TRegistryStore::DeleteKey(const QString &key) {
  QStringList path = KeyPath(key);
  if (path.isEmpty())
    return false;
  const QString name = path.takeLast();
  return ChangeStore(FFilePath, [&](TKey &root) {
    TKey *parent = FindKey(root, path);
    if (!parent)
      return false;
    const auto existing = FindByName(parent->Keys, name);
    if (existing == parent->Keys.end())
      return false;
    parent->Keys.erase(existing);
    return true;
  });
}

} // namespace vantorel::platform
