#include "runtime/bridge/operations/BridgeBase64Operations.h"

#include "runtime/bridge/operations/BridgeFilesOperations.h"
#include "runtime/bridge/BridgeMembers.h"

#include <QJsonObject>

namespace vantorel {

TBridgeReply TBridgeBase64Operations::DecodeToFile(const QJsonObject &data) {
  const auto path = FHost.ResolvePathMember(data, QStringLiteral("filePath"));
  if (!path)
    return path.error();
  // Decoded whole before the file is touched: bad text leaves an existing file as it was.
  const std::optional<QByteArray> bytes = Decode(TBridgeMembers::Read(data, "contents"));
  if (!bytes)
    return TBridgeReply::Failure(QStringLiteral("The contents are not valid base64 text."));
  return TBridgeFilesOperations::WriteFileWhole(*path, *bytes, true);
}

std::optional<QByteArray> TBridgeBase64Operations::Decode(const QString &text) {
  QByteArray compact;
  compact.reserve(text.size());
  for (const QChar ch : text) {
    if (ch == QLatin1Char(' ') || ch == QLatin1Char('\t') || ch == QLatin1Char('\r') || ch == QLatin1Char('\n'))
      continue;
    if (ch.unicode() > 0x7F)
      return std::nullopt;
    compact.append(char(ch.unicode()));
  }
  // A lone character after the last full group carries no whole byte.
  qsizetype dataLength = compact.size();
  while (dataLength > 0 && compact[dataLength - 1] == '=')
    --dataLength;
  if (dataLength % 4 == 1)
    return std::nullopt;
  auto decoded =
      QByteArray::fromBase64Encoding(compact, QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
  if (decoded.decodingStatus != QByteArray::Base64DecodingStatus::Ok)
    return std::nullopt;
  return decoded.decoded;
}

} // namespace vantorel
