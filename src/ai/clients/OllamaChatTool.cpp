/*
 * Writes a tool as the function object of a chat request body. Every property is typed string,
 * with an enum list only when it has values. The names of required properties are collected in
 * declaration order for the required array that follows.
 */
#include "ai/clients/OllamaChatTool.h"

#include "ai/clients/JsonWriter.h"

namespace vantorel::ai {

void TChatTool::WriteJson(TJsonWriter &writer) const {
  writer.BeginObject().Key(u"type").String(u"function");
  writer.Key(u"function").BeginObject();
  writer.Key(u"name").String(Name).Key(u"description").String(Description);
  writer.Key(u"parameters").BeginObject().Key(u"type").String(u"object");
  writer.Key(u"properties").BeginObject();
  // Required names are gathered while properties are written, because "required" has to come after
  // "properties" is closed.
  QStringList required;
  for (const TChatToolParameter &parameter : Parameters) {
    for (const TChatToolParameterProperty &property : parameter.Properties) {
      writer.Key(property.Name).BeginObject().Key(u"type").String(u"string");
      writer.Key(u"description").String(property.Description);
      if (!property.Enum.isEmpty()) {
        writer.Key(u"enum").BeginArray();
        for (const QString &value : property.Enum)
          writer.String(value);
        writer.EndArray();
      }
      writer.EndObject();
      if (property.IsRequired)
        required.append(property.Name);
    }
  }
  // Closes properties; the properties of all parameters share this one object.
  writer.EndObject();
  writer.Key(u"required").BeginArray();
  for (const QString &name : required)
    writer.String(name);
  writer.EndArray();
  // Closes parameters, then function, then the outer object.
  writer.EndObject().EndObject().EndObject();
}

QByteArray TChatTool::ToJSON() const {
  TJsonWriter writer;
  WriteJson(writer);
  return writer.Bytes();
}

} // namespace vantorel::ai
