#pragma once

#include "runtime/bridge/BridgeHost.h"
#include "runtime/bridge/BridgeReply.h"

#include <QByteArray>
#include <optional>

class QJsonObject;

namespace vantorel {

// The operation that writes a file from base64 text.
class TBridgeBase64Operations {
public:
  explicit TBridgeBase64Operations(const IBridgeHost &host) : FHost(host) {}

  TBridgeReply DecodeToFile(const QJsonObject &data);

  // The standard alphabet; line breaks and blanks are skipped, the final "=" may be left out. Nothing for
  // any other character or a text that cannot be base64.
  static std::optional<QByteArray> Decode(const QString &text);

private:
  const IBridgeHost &FHost;
};

} // namespace vantorel
