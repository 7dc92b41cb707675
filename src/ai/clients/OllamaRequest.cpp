#include "ai/clients/OllamaRequest.h"

#include <QJsonDocument>
#include <QUrl>

namespace vantorel::ai {

QString OllamaErrorText(const QJsonObject &object) {
  const QJsonValue error = object.value(QStringLiteral("error"));
  if (error.isString())
    return error.toString();
  if (error.isUndefined() || error.isNull())
    return {};
  // Not the server's usual form; its JSON still says more than nothing.
  return QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("error"), error}}).toJson(QJsonDocument::Compact));
}

TOllamaRequest::TOllamaRequest(const QString &apiUrl, const THttpHeaders &customHeaders, QObject *parent)
    : THttpStream(parent), FApiUrl(apiUrl), FCustomHeaders(customHeaders) {}

void TOllamaRequest::OllamaPost(const QString &url, const QByteArray &body, bool streamed) {
  FStreamed = streamed;
  FCompleteResponse.clear();
  Post(QUrl(url), FCustomHeaders, body);
}

qsizetype TOllamaRequest::HeldBytes() const {
  return THttpStream::HeldBytes() + FCompleteResponse.capacity() * qsizetype(sizeof(QChar));
}

void TOllamaRequest::Ending(const TRequestEnd &end) {
  FCompleteResponse = QString();
  if (end.Outcome == TRequestOutcome::ServerError && FResponseErrorProc)
    FResponseErrorProc(end.Message);
}

void TOllamaRequest::Ended(const TRequestEnd &end) {
  // The procedure may start the next request, so the request's own copy is not used after the call.
  if (const TRequestEndProc endProc = FRequestEndProc)
    endProc(end);
}

QString TOllamaRequest::ServiceErrorText(const QByteArray &body) const {
  return OllamaErrorText(QJsonDocument::fromJson(body).object());
}

} // namespace vantorel::ai
