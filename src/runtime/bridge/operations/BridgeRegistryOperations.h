#pragma once

#include "platform/RegistryStore.h"
#include "runtime/bridge/BridgeReply.h"

#include <optional>

class QJsonObject;

namespace vantorel {

// The operations on the user's registry store: string values under keys relative to the user's root.
class TBridgeRegistryOperations {
public:
  explicit TBridgeRegistryOperations(const QString &storeFilePath) : FStore(storeFilePath) {}

  TBridgeReply WriteValue(const QJsonObject &data);
  TBridgeReply ReadValue(const QJsonObject &data);
  TBridgeReply ValueExist(const QJsonObject &data);
  TBridgeReply DeleteValue(const QJsonObject &data);
  TBridgeReply KeyExist(const QJsonObject &data);
  TBridgeReply DeleteKey(const QJsonObject &data);

private:
  // The failure for the first missing member: the key, then the value name when one is needed.
  static std::optional<TBridgeReply> MissingMember(const QJsonObject &data, bool needsName);

  platform::TRegistryStore FStore;
};

} // namespace vantorel
