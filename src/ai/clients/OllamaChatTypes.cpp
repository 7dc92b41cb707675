/*
 * Builds the chat request bodies the chat endpoint takes, through TJsonWriter in a fixed member
 * order. Message images are read and base64-encoded while the body is built, so a file removed
 * after AddImage fails the whole body. Each numeric option is written every time; stop,
 * keep_alive, tool_name, images and tools are written only when not empty. Roles map to and from
 * their wire texts.
 */
#include "ai/clients/OllamaChatTypes.h"

#include <QFileInfo>
#include <array>

#include "ai/clients/JsonWriter.h"
#include "ai/clients/OllamaBase64.h"

namespace vantorel::ai {

namespace {

const QString MissingImage = QStringLiteral("The chat message images is set but some file do not exist.");

// Floats are widened to double, so 0.8f goes out as 0.800000011920929.
void WriteOptions(TJsonWriter &writer, const TOptionsParam &options) {
  writer.BeginObject();
  writer.Key(u"mirostat").Integer(options.Mirostat);
  writer.Key(u"mirostat_eta").Float(options.MirostatEta);
  writer.Key(u"mirostat_tau").Float(options.MirostatTau);
  writer.Key(u"num_ctx").Integer(options.NumCtx);
  writer.Key(u"repeat_last_n").Integer(options.RepeatLastN);
  writer.Key(u"repeat_penalty").Float(options.RepeatPenalty);
  writer.Key(u"temperature").Float(options.Temperature);
  writer.Key(u"seed").Integer(options.Seed);
  // An empty stop list leaves the member out instead of sending [].
  if (!options.Stop.isEmpty()) {
    writer.Key(u"stop").BeginArray();
    for (const QString &stop : options.Stop)
      writer.String(stop);
    writer.EndArray();
  }
  writer.Key(u"tfs_z").Float(options.TfsZ);
  writer.Key(u"num_predict").Integer(options.NumPredict);
  writer.Key(u"top_k").Integer(options.TopK);
  writer.Key(u"top_p").Float(options.TopP);
  writer.Key(u"min_p").Float(options.MinP);
  writer.EndObject();
}

} // namespace

QString ChatRoleToString(TChatMessageRole role) {
  switch (role) {
  case TChatMessageRole::cmrSystem: return QStringLiteral("system");
  case TChatMessageRole::cmrUser: return QStringLiteral("user");
  case TChatMessageRole::cmrAssistant: return QStringLiteral("assistant");
  case TChatMessageRole::cmrTool: return QStringLiteral("tool");
  }
  // Reached only for a value outside the four enumerators; gives empty text.
  return {};
}

tl::expected<TChatMessageRole, QString> StringToChatRole(const QString &text) {
  // Each candidate is turned into its text and compared, so the match is case-sensitive: "User"
  // fails.
  static constexpr std::array Roles = {TChatMessageRole::cmrTool, TChatMessageRole::cmrUser,
                                       TChatMessageRole::cmrSystem, TChatMessageRole::cmrAssistant};
  for (const TChatMessageRole role : Roles)
    if (ChatRoleToString(role) == text)
      return role;
  return tl::unexpected(QStringLiteral("Unknow chat message role: %1").arg(text));
}

tl::expected<void, QString> TChatMessage::AddImage(const QString &fileName) {
  // Only existence is checked here; the file's bytes are read later, in WriteJson.
  if (!QFileInfo(fileName).isFile())
    return tl::unexpected(QStringLiteral("Missing file name: %1").arg(fileName));
  Images.append(fileName);
  return {};
}

tl::expected<void, QString> TChatMessage::WriteJson(TJsonWriter &writer) const {
  QStringList encoded;
  // All images are encoded before anything is written, so a failure writes nothing of this
  // message.
  for (const QString &image : Images) {
    // A file deleted since AddImage and one that cannot be read both fail with the same
    // MissingImage text.
    if (!QFileInfo(image).isFile())
      return tl::unexpected(MissingImage);
    const auto data = FileToBase64Data(image);
    if (!data)
      return tl::unexpected(MissingImage);
    encoded.append(data->ToString());
  }
  writer.BeginObject().Key(u"role").String(RoleToString()).Key(u"content").String(Content);
  if (!ToolName.isEmpty())
    writer.Key(u"tool_name").String(ToolName);
  if (!encoded.isEmpty()) {
    writer.Key(u"images").BeginArray();
    for (const QString &data : encoded)
      writer.String(data);
    writer.EndArray();
  }
  writer.EndObject();
  return {};
}

tl::expected<QByteArray, QString> TChatMessage::ToString() const {
  TJsonWriter writer;
  // map turns the empty success into the writer's bytes; a failure passes through unchanged.
  return WriteJson(writer).map([&] { return writer.Bytes(); });
}

tl::expected<QByteArray, QString> TChatParams::ToString() const {
  TJsonWriter writer;
  writer.BeginObject();
  // model, think and stream always come first and in this order, because the writer keeps the
  // order of the calls.
  writer.Key(u"model").String(Model).Key(u"think").Bool(Think).Key(u"stream").Bool(Stream);
  if (!KeepAlive.isEmpty())
    writer.Key(u"keep_alive").String(KeepAlive);
  writer.Key(u"options");
  WriteOptions(writer, Options);
  writer.Key(u"messages").BeginArray();
  for (const TChatMessage &message : Messages)
    if (auto written = message.WriteJson(writer); !written)
      return tl::unexpected(written.error());
  writer.EndArray();
  if (!Tools.isEmpty()) {
    writer.Key(u"tools").BeginArray();
    for (const TChatTool &tool : Tools)
      tool.WriteJson(writer);
    writer.EndArray();
  }
  writer.EndObject();
  return writer.Bytes();
}

} // namespace vantorel::ai
