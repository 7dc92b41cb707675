#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <tl/expected.hpp>

#include "ai/clients/OllamaChatTool.h"

namespace vantorel::ai {

class TJsonWriter;

enum class TChatMessageRole { cmrSystem, cmrUser, cmrAssistant, cmrTool };

// The wire texts "system", "user", "assistant", "tool".
QString ChatRoleToString(TChatMessageRole role);
// Case-sensitive; any other text fails with "Unknow chat message role: <text>".
tl::expected<TChatMessageRole, QString> StringToChatRole(const QString &text);

struct TChatMessage {
  TChatMessageRole Role = TChatMessageRole::cmrUser;
  QString Content;
  QStringList Images; // file names; their bytes are sent, read when the body is built
  QString ToolName;

  // Fails with "Missing file name: <name>" when the file does not exist.
  tl::expected<void, QString> AddImage(const QString &fileName);
  void ClearImages() { Images.clear(); }
  QString RoleToString() const { return ChatRoleToString(Role); }
  // Fails when an image file is missing or unreadable; nothing is written then.
  tl::expected<void, QString> WriteJson(TJsonWriter &writer) const;
  tl::expected<QByteArray, QString> ToString() const;
};

// The model options, at their start values.
struct TOptionsParam {
  qint32 Mirostat = 0;
  float MirostatEta = 0.1f;
  float MirostatTau = 5.0f;
  qint32 NumCtx = 2048;
  qint32 RepeatLastN = 64;
  float RepeatPenalty = 1.1f;
  float Temperature = 0.8f;
  qint32 Seed = 42;
  QStringList Stop;
  float TfsZ = 1.0f;
  qint32 NumPredict = 128;
  qint32 TopK = 40;
  float TopP = 0.9f;
  float MinP = 0.0f;
};

// One chat request, at its start values.
struct TChatParams {
  QString Model = QStringLiteral("gemma3");
  bool Think = false;
  bool Stream = false;
  QString KeepAlive = QStringLiteral("5m");
  TOptionsParam Options;
  QList<TChatTool> Tools;
  QList<TChatMessage> Messages;

  void Clear() { Messages.clear(); }
  void AppendMessage(const TChatMessage &message) { Messages.append(message); }
  void SetMessages(const QList<TChatMessage> &messages) { Messages = messages; }
  // The request body, compact, members in the service's documented order; fails as TChatMessage::WriteJson.
  tl::expected<QByteArray, QString> ToString() const;
};

struct TResponseMessage {
  QString Role;
  QString Content;
  QString Thinking;
};

struct TResponseToolCallArgument {
  QString Name;
  QString Value;
};

struct TResponseToolCall {
  QString Name;
  QList<TResponseToolCallArgument> Arguments;
};

// One reported piece of a reply; the statistics only in the final one (Done), 0 and "" when the server left them out.
struct TChatResponseResult {
  QString Model;
  bool Done = false;
  QString CreatedAt;
  qint64 TotalDuration = 0;
  qint64 LoadDuration = 0;
  qint64 PromptEvalCount = 0;
  qint64 PromptEvalDuration = 0;
  qint64 EvalCount = 0;
  qint64 EvalDuration = 0;
  QString DoneReason;
  bool Streamed = false;
  TResponseMessage Message;
  QList<TResponseToolCall> ToolCalls;
  QJsonObject AsJSON; // the line as the server sent it
};

using TChatParamsProc = std::function<void(TChatParams &params)>;
// Setting the abort flag stops the transfer once the procedure returns.
using TChatResponseProc = std::function<void(const TChatResponseResult &result, bool &abort)>;
using TResponseErrorProc = std::function<void(const QString &error)>;

} // namespace vantorel::ai
