/*
 * Builds compact JSON into bytes through chained calls and places the commas itself. FFirstInLevel
 * holds, for each open object or array, whether its next item is the first. FAfterKey marks that
 * the next value belongs to the key just written.
 */
#include "ai/clients/JsonWriter.h"

#include "shared/core/StrUtils.h"

namespace vantorel::ai {

namespace {

QByteArray JsonStringLiteral(QStringView text) {
  return TStrUtils::StringToJsonString(text.toString(), TStrUtils::TJsonEscaping::OnlyWhatJsonRequires).toUtf8();
}

} // namespace

void TJsonWriter::BeginValue() {
  // A value after its key takes no comma, since the key already counted as the item. BeginObject,
  // Key("a"), Integer(1), Key("b") writes {"a":1,"b":.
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
  // Widened to double and written with 15 significant digits, so 0.1f comes out as
  // 0.100000001490116.
  FBytes += QByteArray::number(static_cast<double>(value), 'g', 15);
  return *this;
}

} // namespace vantorel::ai
