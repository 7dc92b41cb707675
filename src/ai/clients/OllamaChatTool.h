#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace vantorel::ai {

class TJsonWriter;

struct TChatToolParameterProperty {
  QString Name;
  QString Description;
  bool IsRequired = false;
  QStringList Enum;
};

struct TChatToolParameter {
  QList<TChatToolParameterProperty> Properties;
};

// A function the model may call; its arguments are all strings.
struct TChatTool {
  QString Name;
  QString Description;
  QList<TChatToolParameter> Parameters;

  void WriteJson(TJsonWriter &writer) const;
  QByteArray ToJSON() const;
};

} // namespace vantorel::ai
