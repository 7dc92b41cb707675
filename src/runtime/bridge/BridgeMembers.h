#pragma once

#include <QAnyStringView>
#include <QString>
#include <optional>

class QJsonObject;

namespace vantorel {

// Reading a call's data as the page sends it: strings give their text, numbers their JSON spelling, Booleans
// "true" or "false"; absent, null, objects and arrays give nothing (or the default).
class TBridgeMembers {
public:
  static std::optional<QString> Text(const QJsonObject &data, QAnyStringView name);
  static QString Read(const QJsonObject &data, QAnyStringView name, const QString &defaultValue = {});
  // Only a JSON Boolean counts; anything else gives the default.
  static bool ReadBoolean(const QJsonObject &data, QAnyStringView name, bool defaultValue);
};

} // namespace vantorel
