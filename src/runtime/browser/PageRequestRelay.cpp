/*
 * Relays a page's HTTP request through a QNetworkAccessManager owned by the relay. The reply is
 * turned into a JSON answer keyed by the request's uuid. Perform parses the message, refuses
 * anything but web addresses, and builds the request from its method, headers and base64 body. It
 * then follows the reply through two handlers that share one TTransfer: readyRead gathers the body
 * and enforces the limit, and finished answers with an error or, through Finished, with the
 * response. Refuse answers without any network work.
 */
#include "runtime/browser/PageRequestRelay.h"
#include "shared/core/JsonValue.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace vantorel {

namespace {

// Both Perform's lookup and the prefix that IsRequest tests use this key.
const QLatin1String RequestMember("httpRequest");
// What the network layer may read ahead of the relay: past it, it stops reading the socket until the relay has
// counted what came.
constexpr qint64 ReadAheadBytes = 1 << 20;

QString AnswerJson(const QString &uuid, const QString &member, const QJsonValue &value) {
  return QString::fromUtf8(
      QJsonDocument(QJsonObject{{QStringLiteral("uuid"), uuid}, {member, value}}).toJson(QJsonDocument::Compact));
}

QJsonArray HeaderPairs(const QNetworkReply &reply) {
  QJsonArray headers;
  // Names and values are kept as Latin-1 pairs in the reply's order, so a repeated header stays as
  // separate pairs.
  for (const auto &[name, value] : reply.rawHeaderPairs())
    headers.append(QJsonArray{QString::fromLatin1(name), QString::fromLatin1(value)});
  return headers;
}

} // namespace

TPageRequestRelay::TPageRequestRelay(QObject *parent) : QObject(parent), FNetwork(new QNetworkAccessManager(this)) {}

// Shared by the readyRead and finished handlers of one reply; it lives as long as either of them
// holds it.
struct TPageRequestRelay::TTransfer {
  QByteArray Body;
  bool TooLarge = false;
};

// The page script writes the request member first; a bridge call never begins so.
bool TPageRequestRelay::IsRequest(const QString &messageJson) {
  // A message whose text begins any other way, even with a space, is taken as not a request.
  return messageJson.startsWith(QLatin1String("{\"httpRequest\":"));
}

QString TPageRequestRelay::UuidOf(const QJsonObject &message) {
  return message.value(QLatin1String("uuid")).toString();
}

void TPageRequestRelay::Refuse(const QString &messageJson, const TAnswer &answer) {
  // Text that does not parse gives an empty object, so the uuid is empty and no answer is given.
  const QString uuid = UuidOf(TJsonValue::Parse(messageJson).value_or(QJsonValue()).toObject());
  if (!uuid.isEmpty())
    answer(AnswerJson(uuid, QStringLiteral("httpError"), QStringLiteral("This page's requests are not relayed.")));
}

void TPageRequestRelay::Perform(const QString &messageJson, TAnswer answer) {
  const QJsonObject message = TJsonValue::Parse(messageJson).value_or(QJsonValue()).toObject();
  const QString uuid = UuidOf(message);
  const QJsonObject request = message.value(RequestMember).toObject();
  const QUrl url(request.value(QLatin1String("url")).toString());
  // Without a uuid nothing is sent and nothing is answered.
  if (uuid.isEmpty())
    return;
  // An invalid or empty URL has an empty scheme and is refused here too.
  if (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")) {
    answer(AnswerJson(uuid, QStringLiteral("httpError"), QStringLiteral("Only web addresses are relayed.")));
    return;
  }
  QNetworkRequest networkRequest(url);
  // Each header is a [name, value] array; setRawHeader replaces an earlier header of the same
  // name.
  for (const QJsonValue &header : request.value(QLatin1String("headers")).toArray())
    networkRequest.setRawHeader(header[0].toString().toLatin1(), header[1].toString().toLatin1());
  // A missing or null body reads as an empty string, so the request is sent without a body.
  const QByteArray body = QByteArray::fromBase64(request.value(QLatin1String("body")).toString().toLatin1());
  // GET when the page gave no method.
  const QByteArray method = request.value(QLatin1String("method")).toString(QStringLiteral("GET")).toLatin1();
  QNetworkReply *reply = body.isEmpty() ? FNetwork->sendCustomRequest(networkRequest, method)
                                        : FNetwork->sendCustomRequest(networkRequest, method, body);
  reply->setReadBufferSize(ReadAheadBytes);
  auto transfer = std::make_shared<TTransfer>();
  // Counted as the bytes come: an answer without end is cut off at the limit, not gathered first.
  connect(reply, &QNetworkReply::readyRead, this, [reply, transfer] {
    // With MaxAnswerBytes = 32 << 20 = 33554432, the first chunk that takes the body past that
    // sets the flag, frees the gathered bytes and aborts. The abort leads to finished, where the
    // flag turns into the error answer.
    transfer->Body += reply->readAll();
    if (transfer->Body.size() <= MaxAnswerBytes)
      return;
    transfer->TooLarge = true;
    transfer->Body = QByteArray();
    reply->abort();
  });
  // Connected with the relay as context, so no answer comes once the relay is destroyed.
  connect(reply, &QNetworkReply::finished, this, [this, reply, uuid, transfer, answer = std::move(answer)] {
    // Deferred because the reply is still inside its own signal.
    reply->deleteLater();
    if (!transfer->TooLarge)
      transfer->Body += reply->readAll();
    // The second test catches the last bytes pushing the body past the limit. The text reads
    // "larger than 32 MiB" (MaxAnswerBytes >> 20 = 32).
    if (transfer->TooLarge || transfer->Body.size() > MaxAnswerBytes) {
      answer(AnswerJson(uuid, QStringLiteral("httpError"),
                        QStringLiteral("The answer is larger than %1 MiB.").arg(MaxAnswerBytes >> 20)));
      return;
    }
    Finished(reply, uuid, transfer->Body, answer);
  });
}

// An HTTP error status is still a response for the page; only a request that got none fails.
void TPageRequestRelay::Finished(QNetworkReply *reply, const QString &uuid, const QByteArray &body,
                                 const TAnswer &answer) {
  // There is no status when no HTTP response came at all, as for an unknown host, a refused
  // connection or an abort.
  const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  if (!status.isValid()) {
    answer(AnswerJson(uuid, QStringLiteral("httpError"), reply->errorString()));
    return;
  }
  // The body travels as base64 so that binary bytes survive the JSON text.
  const QJsonObject response{
      {QStringLiteral("status"), status.toInt()},
      {QStringLiteral("statusText"),
       QString::fromLatin1(reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray())},
      {QStringLiteral("url"), reply->url().toString(QUrl::FullyEncoded)},
      {QStringLiteral("headers"), HeaderPairs(*reply)},
      {QStringLiteral("body"), QString::fromLatin1(body.toBase64())},
  };
  answer(AnswerJson(uuid, QStringLiteral("httpResponse"), response));
}

} // namespace vantorel
