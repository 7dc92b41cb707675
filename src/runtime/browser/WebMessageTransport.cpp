#include "runtime/browser/WebMessageTransport.h"

#include <QPointer>
#include <exception>

namespace vantorel {

TWebMessageTransport::TWebMessageTransport(QObject *parent) : QObject(parent) {}

void TWebMessageTransport::Send(const QString &json) {
  if (FAnswers.empty())
    emit message(json);
  else
    FAnswers.back() << json;
}

QVariant TWebMessageTransport::post(const QString &messageJson) {
  // The page script refuses such a message before it is sent; one that comes anyway is dropped unread.
  if (messageJson.size() > MaxMessageLength)
    return QStringList();
  const QPointer<TWebMessageTransport> guard(this);
  FAnswers.emplace_back();
  try {
    if (OnMessage)
      OnMessage(messageJson);
  } catch (const std::exception &error) {
    qWarning("Web message failed: %s", error.what());
  } catch (...) {
    qWarning("Web message failed");
  }
  if (!guard)
    return QStringList();
  QStringList answers = std::move(FAnswers.back());
  FAnswers.pop_back();
  if (answers.size() == 1)
    return answers.first();
  return answers;
}

} // namespace vantorel
