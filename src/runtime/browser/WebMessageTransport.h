#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <vector>

namespace vantorel {

// The host end of the page's web messages, published on the page's web channel. Messages the host
// sends while it handles a post go back as that post's answer (one trip instead of two); any other
// message is sent as a signal.
class TWebMessageTransport : public QObject {
  Q_OBJECT

public:
  using TOnMessage = std::function<void(const QString &messageJson)>;

  // The longest message taken, in characters of its JSON text: a page that sends more is not answered.
  static constexpr qsizetype MaxMessageLength = 32 << 20;

  explicit TWebMessageTransport(QObject *parent = nullptr);

  TOnMessage OnMessage;
  void Send(const QString &json);

  // Called by the page with one message as JSON text; answers the messages sent back meanwhile:
  // the usual single answer as plain text (no list to build and unpack on each call), else a list.
  // The page calls it by its index: it must have no overloads.
  Q_INVOKABLE QVariant post(const QString &messageJson);

signals:
  void message(const QString &json);

private:
  std::vector<QStringList> FAnswers; // one list per post on the stack, innermost last
};

} // namespace vantorel
