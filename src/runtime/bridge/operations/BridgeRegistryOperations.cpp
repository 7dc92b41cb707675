/*
 * Every operation first checks its members through MissingMember, which reports the key before the
 * value name. It then reads them again with Key and Name and asks FStore, and the store's answer
 * becomes the reply.
 */
#include "runtime/bridge/operations/BridgeRegistryOperations.h"

#include "runtime/bridge/BridgeMembers.h"

#include <QJsonObject>

namespace vantorel {

namespace {

// Each call reads afresh from data; an empty result is what MissingMember refuses.
QString Key(const QJsonObject &data) { return TBridgeMembers::Read(data, "key"); }
QString Name(const QJsonObject &data) { return TBridgeMembers::Read(data, "name"); }

} // namespace

std::optional<TBridgeReply> TBridgeRegistryOperations::MissingMember(const QJsonObject &data, bool needsName) {
  if (Key(data).isEmpty())
    return TBridgeReply::Failure(QStringLiteral("Missing registry key."));
  if (needsName && Name(data).isEmpty())
    return TBridgeReply::Failure(QStringLiteral("Missing value name."));
  return std::nullopt;
}

TBridgeReply TBridgeRegistryOperations::WriteValue(const QJsonObject &data) {
  if (const auto missing = MissingMember(data, true))
    return *missing;
  // Only the key and the name are required, so an empty or missing value is written as empty text.
  const QString value = TBridgeMembers::Read(data, "value");
  return TBridgeReply::Boolean(FStore.WriteValue(Key(data), Name(data), value));
}

TBridgeReply TBridgeRegistryOperations::ReadValue(const QJsonObject &data) {
  if (const auto missing = MissingMember(data, true))
    return *missing;
  const std::optional<platform::TRegistryValue> value = FStore.ReadValue(Key(data), Name(data));
  // A value that is not there replies the empty text, the same as an empty string value would, so
  // the page must call ValueExist to tell the two apart.
  if (!value)
    return TBridgeReply::String(QString());
  // Only a string value is returned; any other kind of TRegistryValue fails rather than being
  // converted.
  if (const QString *text = std::get_if<QString>(&*value))
    return TBridgeReply::String(*text);
  return TBridgeReply::Failure(QStringLiteral("The value is not a string value."));
}

TBridgeReply TBridgeRegistryOperations::ValueExist(const QJsonObject &data) {
  if (const auto missing = MissingMember(data, true))
    return *missing;
  return TBridgeReply::Boolean(FStore.ValueExists(Key(data), Name(data)));
}

TBridgeReply TBridgeRegistryOperations::DeleteValue(const QJsonObject &data) {
  if (const auto missing = MissingMember(data, true))
    return *missing;
  return TBridgeReply::Boolean(FStore.DeleteValue(Key(data), Name(data)));
}

TBridgeReply TBridgeRegistryOperations::KeyExist(const QJsonObject &data) {
  if (const auto missing = MissingMember(data, false))
    return *missing;
  return TBridgeReply::Boolean(FStore.KeyExists(Key(data)));
}

TBridgeReply TBridgeRegistryOperations::DeleteKey(const QJsonObject &data) {
  if (const auto missing = MissingMember(data, false))
    return *missing;
  // KeyExists is asked first, so deleting a key that is not there replies false without calling
  // DeleteKey.
  return TBridgeReply::Boolean(FStore.KeyExists(Key(data)) && FStore.DeleteKey(Key(data)));
}

} // namespace vantorel
