#pragma once

#include <QJsonValue>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace vantorel::test {

// One target the engine lists on its remote-debugging port.
struct TDevToolsPage {
  QString Id;
  QString Type;
  QString Title;
  QString Url;
  QString WebSocketUrl;
};

// Reads the pages of a program started with QTWEBENGINE_REMOTE_DEBUGGING=127.0.0.1:<port>, the way end-to-end
// tests look at what the user sees in a web view. Calls wait for their answers and never throw.
class TDevTools {
public:
  // A loopback port that nothing listens on now, for the program to debug on.
  static quint16 FreePort();

  explicit TDevTools(quint16 port);

  // Every target the port lists; empty while the program is not listening yet.
  QList<TDevToolsPage> Pages();
  std::optional<TDevToolsPage> WaitForPage(const std::function<bool(const TDevToolsPage &)> &match, int timeoutMs);
  // The expression's value (promises awaited); Undefined on failure, with Error() saying why.
  QJsonValue Evaluate(const TDevToolsPage &page, const QString &expression, int timeoutMs = 10000);
  // The page's text once it holds part (an engine's error page, say, which shows after its address); what it held
  // last when it never did.
  QString WaitForText(const TDevToolsPage &page, const QString &part, int timeoutMs);
  QString Error() const { return FError; }

private:
  quint16 FPort;
  int FNextId = 1;
  QString FError;
};

} // namespace vantorel::test
