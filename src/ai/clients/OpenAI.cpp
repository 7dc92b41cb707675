/*
 * Streams a chat completion from the OpenAI service. The body holds model, messages and stream set
 * to true, posted with a bearer key and an event-stream Accept header. Reply lines go through
 * FEvents, which hands back event data; "[DONE]" ends the reply and reports a null chunk with done
 * set. Any other event is parsed as JSON, checked for an error, and read into a chunk of
 * per-choice deltas for the event procedure, which can cancel. Ended clears FEvents before calling
 * the end procedure, and a non-empty TestServerOverride address replaces the service URL.
 */
#include "ai/clients/OpenAI.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include "ai/clients/JsonWriter.h"
#include "shared/core/TestServerOverride.h"

namespace vantorel::ai::openai {

namespace {

const QString ServiceUrl = QStringLiteral("https://api.openai.com/v1/");

// The service's message from an error body or event: {"error": {"message": ...}}, or a bare error text.
QString ErrorMessage(const QJsonObject &object) {
  const QJsonValue error = object.value(QStringLiteral("error"));
  if (error.isString())
    return error.toString();
  const QString message = error.toObject().value(QStringLiteral("message")).toString();
  // An empty result means no error, as when the member is absent or a number; an object without a
  // message falls through to its own JSON, so {"error":{"code":5}} gives {"code":5}.
  if (!message.isEmpty() || !error.isObject())
    return message;
  return QString::fromUtf8(QJsonDocument(error.toObject()).toJson(QJsonDocument::Compact));
}

QByteArray RequestBody(const TChatCompletionParams &params) {
  TJsonWriter writer;
  writer.BeginObject().Key(u"model").String(params.Model).Key(u"messages").BeginArray();
  for (const TChatMessage &message : params.Messages) {
    // Only role, content and a non-empty name are sent for each message.
    writer.BeginObject().Key(u"role").String(message.Role).Key(u"content").String(message.Content);
    if (!message.Name.isEmpty())
      writer.Key(u"name").String(message.Name);
    writer.EndObject();
  }
  // stream is always true, so the reply always arrives as events.
  writer.EndArray().Key(u"stream").Bool(true).EndObject();
  return writer.Bytes();
}

TChatChunk ReadChunk(const QJsonObject &object) {
  // Nothing is checked: missing members read as empty text, index 0 or an empty finish reason.
  TChatChunk chunk{object.value(QStringLiteral("id")).toString(), object.value(QStringLiteral("model")).toString(), {}};
  for (const QJsonValue value : object.value(QStringLiteral("choices")).toArray()) {
    const QJsonObject choice = value.toObject();
    chunk.Choices.append({choice.value(QStringLiteral("index")).toInt(),
                          choice.value(QStringLiteral("delta")).toObject().value(QStringLiteral("content")).toString(),
                          choice.value(QStringLiteral("finish_reason")).toString()});
  }
  return chunk;
}

} // namespace

TOpenAI::TOpenAI(const QString &apiKey, QObject *parent) : THttpStream(parent) { SetApiKey(apiKey); }

// Whitespace around the key is dropped before it goes into the Authorization header.
void TOpenAI::SetApiKey(const QString &apiKey) { FApiKey = apiKey.trimmed(); }

QString TOpenAI::BaseUrl() {
  const QUrl replaced = TestServerOverride("VANTOREL_OPENAI_URL");
  if (replaced.isEmpty())
    return ServiceUrl;
  QString url = replaced.toString();
  // Ensures a trailing slash, so that "chat/completions" is appended as a path.
  return url.endsWith(u'/') ? url : url + u'/';
}

bool TOpenAI::CreateChatCompletionStream(const TChatCompletionParamsProc &paramsProc,
                                         const TChatCompletionEventProc &eventProc, const TRequestEndProc &endProc) {
  // Returning before any state changes leaves the running request's procedures as they are.
  if (IsRunning())
    return false;
  TChatCompletionParams params;
  if (paramsProc)
    paramsProc(params);
  FEventProc = eventProc;
  FEndProc = endProc;
  FDone = false;
  // The key is sent as UTF-8 after "Bearer ".
  const THttpHeaders headers = {{"Authorization", "Bearer " + FApiKey.toUtf8()}, {"Accept", "text/event-stream"}};
  Post(QUrl(BaseUrl() + QStringLiteral("chat/completions")), headers, RequestBody(params));
  return true;
}

void TOpenAI::ReceiveLine(const QByteArray &line) {
  // FEvents sees every line, but any event after [DONE] is dropped.
  if (const std::optional<QByteArray> data = FEvents.ReadLine(line); data && !FDone)
    ReceiveEvent(*data);
}

void TOpenAI::ReceiveEvent(const QByteArray &data) {
  // The end marker is not JSON, so it is checked before parsing; it is reported as a null chunk
  // with done true.
  if (data == "[DONE]") {
    FDone = true;
    Report(nullptr, true);
    return;
  }
  const QJsonDocument document = QJsonDocument::fromJson(data);
  if (!document.isObject()) {
    EndWith({TRequestOutcome::Failed, QStringLiteral("The service's answer holds an event that is not JSON.")});
    return;
  }
  // An error event ends the request as a server error.
  if (const QString error = ErrorMessage(document.object()); !error.isEmpty()) {
    EndWith({TRequestOutcome::ServerError, error});
    return;
  }
  const TChatChunk chunk = ReadChunk(document.object());
  Report(&chunk, false);
}

void TOpenAI::Report(const TChatChunk *chunk, bool done) {
  if (!FEventProc)
    return;
  // cancel starts true when the request was already stopped; if set, the transfer is stopped after
  // the procedure returns.
  bool cancel = Stopped();
  FEventProc(chunk, done, cancel);
  if (cancel)
    Stop();
}

QString TOpenAI::ServiceErrorText(const QByteArray &body) const {
  return ErrorMessage(QJsonDocument::fromJson(body).object());
}

// FEvents is cleared before the end procedure runs, so a request started from inside it begins
// with an empty event reader; a local copy of the procedure is called because starting that
// request replaces FEndProc.
void TOpenAI::Ended(const TRequestEnd &end) {
  FEvents.Clear();
  // The procedure may start the next request.
  if (const TRequestEndProc endProc = FEndProc)
    endProc(end);
}

} // namespace vantorel::ai::openai
