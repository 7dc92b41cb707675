#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <vector>

namespace vantorel::ai {

// Compact JSON written member by member, in the order the calls come: the services' request bodies are compared
// byte for byte, which an unordered object (QJsonObject sorts its keys) cannot give.
class TJsonWriter {
public:
  TJsonWriter &BeginObject();
  TJsonWriter &EndObject();
  TJsonWriter &BeginArray();
  TJsonWriter &EndArray();
  TJsonWriter &Key(QStringView name);
  TJsonWriter &String(QStringView text);
  TJsonWriter &Bool(bool value);
  TJsonWriter &Integer(qint64 value);
  // A single-precision value widened to double, with at most 15 significant digits (0.1f gives 0.100000001490116).
  TJsonWriter &Float(float value);

  // UTF-8 without a byte-order mark; characters beyond ASCII as they are.
  const QByteArray &Bytes() const { return FBytes; }

private:
  void BeginValue();
  void Open(char bracket);
  void Close(char bracket);

  QByteArray FBytes;
  std::vector<bool> FFirstInLevel;
  bool FAfterKey = false;
};

} // namespace vantorel::ai
