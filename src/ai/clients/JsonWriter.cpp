#include "ai/clients/JsonWriter.h"

namespace vantorel::ai {

QByteArray JsonStringLiteral(QStringView text) {
  QString escaped;
  escaped.reserve(text.size() + 2);
  escaped += u'"';
  for (const QChar c : text) {
    switch (c.unicode()) {
    case u'"': escaped += QStringLiteral("\\\""); break;
    case u'\\': escaped += QStringLiteral("\\\\"); break;
    case u'\b': escaped += QStringLiteral("\\b"); break;
    case u'\f': escaped += QStringLiteral("\\f"); break;
    case u'\n': escaped += QStringLiteral("\\n"); break;
    case u'\r': escaped += QStringLiteral("\\r"); break;
    case u'\t': escaped += QStringLiteral("\\t"); break;
    default:
      if (c.unicode() < 0x20)
        escaped += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
      else
        escaped += c;
    }
  }
  escaped += u'"';
  return escaped.toUtf8();
}

void TJsonWriter::BeginValue() {
  if (FAfterKey) {
    FAfterKey = false;
    return;
  }
  if (FFirstInLevel.empty())
    return;
  if (!FFirstInLevel.back())
    FBytes += ',';
  FFirstInLevel.back() = false;
}

void TJsonWriter::Open(char bracket) {
  BeginValue();
  FBytes += bracket;
  FFirstInLevel.push_back(true);
}

void TJsonWriter::Close(char bracket) {
  FFirstInLevel.pop_back();
  FBytes += bracket;
}

TJsonWriter &TJsonWriter::BeginObject() {
  Open('{');
  return *this;
}

TJsonWriter &TJsonWriter::EndObject() {
  Close('}');
  return *this;
}

TJsonWriter &TJsonWriter::BeginArray() {
  Open('[');
  return *this;
}

TJsonWriter &TJsonWriter::EndArray() {
  Close(']');
  return *this;
}

TJsonWriter &TJsonWriter::Key(QStringView name) {
  BeginValue();
  FBytes += JsonStringLiteral(name);
  FBytes += ':';
  FAfterKey = true;
  return *this;
}

TJsonWriter &TJsonWriter::String(QStringView text) {
  BeginValue();
  FBytes += JsonStringLiteral(text);
  return *this;
}

TJsonWriter &TJsonWriter::Bool(bool value) {
  BeginValue();
  FBytes += value ? "true" : "false";
  return *this;
}

TJsonWriter &TJsonWriter::Integer(qint64 value) {
  BeginValue();
  FBytes += QByteArray::number(value);
  return *this;
}

TJsonWriter &TJsonWriter::Float(float value) {
  BeginValue();
  FBytes += QByteArray::number(static_cast<double>(value), 'g', 15);
  return *this;
}

} // namespace vantorel::ai
