/*
 * Runs one chat request at a time. Run resets the parameters, lets the caller fill them, builds
 * the body and posts it to the chat endpoint. Each reply line is parsed as a JSON object, checked
 * for an error member, then read into a result whose content is added to the running text. Pieces
 * before the final one are reported only when streaming; the final piece, marked by done, carries
 * the whole text in place of its own content. FDone makes every later line be ignored, and the
 * response procedure can stop the transfer through its abort flag.
 */
#include "ai/clients/OllamaChatRequest.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace vantorel::ai {

namespace {

QString MissingMember(const QString &path) { return QStringLiteral("The server's answer lacks \"%1\".").arg(path); }

const TChatTool *FindChatTool(const QList<TChatTool> &tools, const QString &name) {
  for (const TChatTool &tool : tools)
    if (tool.Name == name)
      return &tool;
  return nullptr;
}

} // namespace

bool TChatRequest::Run(const TChatParamsProc &paramsProc, const TChatResponseProc &responseProc,
                       const TResponseErrorProc &errorProc, const TRequestEndProc &endProc) {
  // Returning before any state changes leaves the running request's procedures and parameters as
  // they are.
  if (IsRunning())
    return false;
  // Fresh start values for each run, so nothing from the previous request's parameters carries
  // over.
  FChatParams = TChatParams{};
  if (paramsProc)
    paramsProc(FChatParams);
  FResponseErrorProc = errorProc;
  FChatResponseProc = responseProc;
  FRequestEndProc = endProc;
  FDone = false;
  const auto body = FChatParams.ToString();
  // A missing or unreadable image fails the body here; the end goes to the end procedure at once
  // and nothing is posted.
  if (!body) {
    Ended({TRequestOutcome::Failed, body.error()});
    return true;
  }
  // ApiUrl ends in "/", so "chat" is appended as the endpoint path.
  OllamaPost(ApiUrl() + QStringLiteral("chat"), *body, FChatParams.Stream);
  return true;
}

void TChatRequest::ReceiveLine(const QByteArray &line) {
  // Blank or whitespace-only lines are skipped, and after the final piece every line is.
  if (FDone || line.trimmed().isEmpty())
    return;
  const QJsonDocument document = QJsonDocument::fromJson(line);
  if (!document.isObject()) {
    EndWith({TRequestOutcome::Failed, QStringLiteral("The server's answer holds a line that is not JSON.")});
    return;
  }
  ReceiveChunk(document.object());
}

// A reply that is one object may end without a line feed; anything else cut off there is incomplete.
void TChatRequest::ReceiveUnterminatedLine(const QByteArray &rest) {
  const QJsonDocument document = QJsonDocument::fromJson(rest);
  // A cut-off fragment does not parse as an object and is dropped without a report.
  if (!FDone && document.isObject())
    ReceiveChunk(document.object());
}

void TChatRequest::ReceiveChunk(const QJsonObject &chunk) {
  // An error member ends the request as a server error, which Ending passes to the error
  // procedure.
  if (const QString error = OllamaErrorText(chunk); !error.isEmpty()) {
    EndWith({TRequestOutcome::ServerError, error});
    return;
  }
  auto result = ReadChunk(chunk);
  if (!result) {
    EndWith({TRequestOutcome::Failed, result.error()});
    return;
  }
  // Every piece's content is appended, the final one included, so FCompleteResponse ends as the
  // whole answer.
  FCompleteResponse += result->Message.Content;
  // In an unstreamed reply the pieces before the final one are only accumulated; the caller sees
  // just the final result.
  if (!result->Done) {
    if (FStreamed)
      Report(*result);
    return;
  }
  // Set before reporting, so any line that arrives during or after the procedure is ignored and
  // AnswerComplete is already true.
  FDone = true;
  // Pieces "He" and "llo" followed by a final piece with "" give the final content "Hello".
  result->Message.Content = FCompleteResponse;
  Report(*result);
}

void TChatRequest::Report(const TChatResponseResult &result) {
  if (!FChatResponseProc)
    return;
  // The flag starts true when the request is already stopped, so the procedure can see that; if
  // set, the transfer is stopped after the procedure returns, not from inside it.
  bool abort = Stopped();
  FChatResponseProc(result, abort);
  if (abort)
    Stop();
}

tl::expected<TChatResponseResult, QString> TChatRequest::ReadChunk(const QJsonObject &chunk) const {
  const QJsonObject message = chunk.value(QStringLiteral("message")).toObject();
  const QJsonValue done = chunk.value(QStringLiteral("done"));
  const QJsonValue model = chunk.value(QStringLiteral("model"));
  const QJsonValue role = message.value(QStringLiteral("role"));
  const QJsonValue content = message.value(QStringLiteral("content"));
  const QJsonValue createdAt = chunk.value(QStringLiteral("created_at"));
  // done is checked first, so a line that lacks several members reports done.
  if (!done.isBool())
    return tl::unexpected(MissingMember(QStringLiteral("done")));
  // The pairs refer to the locals above; the first member that is absent or not a string names the
  // error, e.g. a missing content gives: The server's answer lacks "message.content".
  const std::pair<const QJsonValue &, const char *> texts[] = {
      {model, "model"}, {role, "message.role"}, {content, "message.content"}, {createdAt, "created_at"}};
  for (const auto &[value, path] : texts)
    if (!value.isString())
      return tl::unexpected(MissingMember(QString::fromLatin1(path)));

  TChatResponseResult result;
  result.AsJSON = chunk;
  result.Streamed = FStreamed;
  result.Done = done.toBool();
  result.Model = model.toString();
  // thinking is optional; when it is absent it reads as an empty string.
  result.Message = {role.toString(), content.toString(), message.value(QStringLiteral("thinking")).toString()};
  result.CreatedAt = createdAt.toString();
  result.ToolCalls = ReadToolCalls(message.value(QStringLiteral("tool_calls")));
  if (result.Done) {
    // The server leaves out statistics that are zero.
    result.TotalDuration = chunk.value(QStringLiteral("total_duration")).toInteger();
    result.LoadDuration = chunk.value(QStringLiteral("load_duration")).toInteger();
    result.PromptEvalCount = chunk.value(QStringLiteral("prompt_eval_count")).toInteger();
    result.PromptEvalDuration = chunk.value(QStringLiteral("prompt_eval_duration")).toInteger();
    result.EvalCount = chunk.value(QStringLiteral("eval_count")).toInteger();
    result.EvalDuration = chunk.value(QStringLiteral("eval_duration")).toInteger();
    result.DoneReason = chunk.value(QStringLiteral("done_reason")).toString();
  }
  return result;
}

// Only calls of the functions offered are reported, each with every declared argument (empty when left out).
QList<TResponseToolCall> TChatRequest::ReadToolCalls(const QJsonValue &toolCalls) const {
  QList<TResponseToolCall> calls;
  // A tool_calls that is missing or not an array gives no calls.
  for (const QJsonValue element : toolCalls.toArray()) {
    const QJsonObject function = element.toObject().value(QStringLiteral("function")).toObject();
    const QString name = function.value(QStringLiteral("name")).toString();
    // A call whose name is not among this request's tools is dropped.
    const TChatTool *tool = FindChatTool(FChatParams.Tools, name);
    if (!tool)
      continue;
    const QJsonObject arguments = function.value(QStringLiteral("arguments")).toObject();
    TResponseToolCall call{name, {}};
    // Arguments follow the declared property order, not the model's; a missing or non-string value
    // becomes empty text.
    for (const TChatToolParameter &parameter : tool->Parameters)
      for (const TChatToolParameterProperty &property : parameter.Properties)
        call.Arguments.append({property.Name, arguments.value(property.Name).toString()});
    calls.append(call);
  }
  return calls;
}

} // namespace vantorel::ai
