/*
 * Talks to a program's web engine over its remote-debugging port. Pages reads the target list as
 * JSON over HTTP, and WaitForPage polls that list until a target matches. Evaluate opens a
 * WebSocket to one target, sends one Runtime.evaluate command and waits for the reply with the
 * same id, and WaitForText repeats it on the body text. Every wait goes through WaitUntil, which
 * runs the event loop, so replies are delivered while a call blocks.
 */
#include "DevTools.h"
#include "TestSupport.h"

#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpServer>
#include <QWebSocket>
#include <memory>

namespace vantorel::test {

quint16 TDevTools::FreePort() {
  QTcpServer probe;
  // Listening with the default port 0 lets the system pick a free port; the probe closes it again
  // when it goes out of scope at return.
  probe.listen(QHostAddress::LocalHost);
  return probe.serverPort();
}

TDevTools::TDevTools(quint16 port) : FPort(port) {}

QList<TDevToolsPage> TDevTools::Pages() {
  QNetworkAccessManager network;
  QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1/json/list").arg(FPort)));
  request.setTransferTimeout(5000);
  std::unique_ptr<QNetworkReply> reply(network.get(request));
  WaitUntil([&] { return reply->isFinished(); }, 10000);
  QList<TDevToolsPage> pages;
  // An unfinished or failed request gives an empty list, as when nothing listens on the port yet.
  if (!reply->isFinished() || reply->error() != QNetworkReply::NoError)
    return pages;
  // Invalid JSON parses to an empty array, so no pages; a missing field becomes an empty string.
  for (const QJsonValue &entry : QJsonDocument::fromJson(reply->readAll()).array()) {
    const QJsonObject target = entry.toObject();
    pages.append({target.value(QStringLiteral("id")).toString(), target.value(QStringLiteral("type")).toString(),
                  target.value(QStringLiteral("title")).toString(), target.value(QStringLiteral("url")).toString(),
                  target.value(QStringLiteral("webSocketDebuggerUrl")).toString()});
  }
  return pages;
}

std::optional<TDevToolsPage> TDevTools::WaitForPage(const std::function<bool(const TDevToolsPage &)> &match,
                                                    int timeoutMs) {
  const QDeadlineTimer deadline(timeoutMs);
  // A do-while, so the list is read at least once even with a timeout of 0.
  do {
    for (const TDevToolsPage &page : Pages())
      if (match(page))
        return page;
    WaitUntil([] { return false; }, 100); // the port is polled: it has no notice of new pages
  } while (!deadline.hasExpired());
  return std::nullopt;
}

QString TDevTools::WaitForText(const TDevToolsPage &page, const QString &part, int timeoutMs) {
  QString text;
  WaitUntil(
      [&] {
        text = Evaluate(page, QStringLiteral("document.body ? document.body.innerText : ''")).toString();
        return text.contains(part);
      },
      timeoutMs);
  return text;
}

QJsonValue TDevTools::Evaluate(const TDevToolsPage &page, const QString &expression, int timeoutMs) {
  FError.clear();
  QWebSocket socket;
  QJsonObject answer;
  // Answers are matched by this id; other messages on the socket, such as events, are ignored.
  const int id = FNextId++;
  QObject::connect(&socket, &QWebSocket::textMessageReceived, [&](const QString &message) {
    const QJsonObject received = QJsonDocument::fromJson(message.toUtf8()).object();
    if (received.value(QStringLiteral("id")).toInt() == id)
      answer = received;
  });
  socket.open(QUrl(page.WebSocketUrl));
  if (!WaitUntil([&] { return socket.state() == QAbstractSocket::ConnectedState; }, timeoutMs)) {
    FError = QStringLiteral("no connection to %1: %2").arg(page.WebSocketUrl, socket.errorString());
    return QJsonValue(QJsonValue::Undefined);
  }
  // returnByValue makes the engine send the value itself as JSON, and awaitPromise waits for a
  // returned promise to settle.
  const QJsonObject params{{QStringLiteral("expression"), expression},
                           {QStringLiteral("returnByValue"), true},
                           {QStringLiteral("awaitPromise"), true}};
  const QJsonObject command{{QStringLiteral("id"), id},
                            {QStringLiteral("method"), QStringLiteral("Runtime.evaluate")},
                            {QStringLiteral("params"), params}};
  socket.sendTextMessage(QString::fromUtf8(QJsonDocument(command).toJson(QJsonDocument::Compact)));
  if (!WaitUntil([&] { return !answer.isEmpty(); }, timeoutMs)) {
    FError = QStringLiteral("no answer to: %1").arg(expression);
    return QJsonValue(QJsonValue::Undefined);
  }
  const QJsonObject result = answer.value(QStringLiteral("result")).toObject();
  // A protocol error and a thrown exception both count as failure, with the whole answer kept in
  // FError.
  if (answer.contains(QStringLiteral("error")) || result.contains(QStringLiteral("exceptionDetails"))) {
    FError = QString::fromUtf8(QJsonDocument(answer).toJson(QJsonDocument::Compact));
    return QJsonValue(QJsonValue::Undefined);
  }
  const QJsonObject value = result.value(QStringLiteral("result")).toObject();
  // An undefined result carries no value field, so it comes back as Null, leaving Undefined to
  // mean failure.
  return value.contains(QStringLiteral("value")) ? value.value(QStringLiteral("value")) : QJsonValue(QJsonValue::Null);
}

} // namespace vantorel::test
