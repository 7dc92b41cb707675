#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QJsonObject;
class QNetworkAccessManager;
class QNetworkReply;

namespace vantorel {

// Performs the web requests of the app's own pages on the host, where no same-origin rule applies: the page
// script hands over what would be refused for want of CORS headers (a web API called from a "file:" page), and
// gets back the status, the headers and the bytes.
//
// Request:  {"httpRequest": {"method", "url", "headers": [[name, value]...], "body": base64 or null}, "uuid": id}
// Answer:   {"uuid": id, "httpResponse": {"status", "statusText", "url", "headers": [[name, value]...], "body":
// base64}}
//           or {"uuid": id, "httpError": text} when no response came (bad address, refused connection) or it was
//           larger than MaxAnswerBytes.
class TPageRequestRelay : public QObject {
  Q_OBJECT

public:
  using TAnswer = std::function<void(const QString &answerJson)>;

  // The largest body handed to a page: what it is sent in is several times larger on both sides.
  static constexpr qint64 MaxAnswerBytes = 32 << 20;

  explicit TPageRequestRelay(QObject *parent);

  // Whether a page message is a request for the relay (a look at its beginning, before anything is parsed).
  static bool IsRequest(const QString &messageJson);
  // Starts the request; answer is called once, later, unless the relay is destroyed first.
  void Perform(const QString &messageJson, TAnswer answer);
  // Answers the request at once as one that got no response.
  static void Refuse(const QString &messageJson, const TAnswer &answer);

private:
  struct TTransfer;

  static QString UuidOf(const QJsonObject &message);
  void Finished(QNetworkReply *reply, const QString &uuid, const QByteArray &body, const TAnswer &answer);

  QNetworkAccessManager *FNetwork;
};

} // namespace vantorel
