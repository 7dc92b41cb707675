#pragma once

#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <ostream>

#include "ai/clients/RequestEnd.h"
#include "support/TestSupport.h"

// Failure messages show texts as text.
inline void PrintTo(const QString &text, std::ostream *out) { *out << '"' << text.toStdString() << '"'; }

namespace vantorel::test {

inline QString OutcomeName(ai::TRequestOutcome outcome) {
  switch (outcome) {
  case ai::TRequestOutcome::Completed: return QStringLiteral("completed");
  case ai::TRequestOutcome::Stopped: return QStringLiteral("stopped");
  case ai::TRequestOutcome::TimedOut: return QStringLiteral("timed out");
  case ai::TRequestOutcome::ServerError: return QStringLiteral("server error");
  case ai::TRequestOutcome::Failed: return QStringLiteral("failed");
  }
  return {};
}

// Everything a client reported, in order, as text: "end: ..." is the last entry once it ended.
struct TClientTrace {
  QStringList Events;
  int Ends = 0;

  ai::TRequestEndProc EndProc() {
    return [this](const ai::TRequestEnd &end) {
      ++Ends;
      Events.append(QStringLiteral("end: %1: %2").arg(OutcomeName(end.Outcome), end.Message));
    };
  }
  // Waits for the end (or gives up after a long while, which the caller's checks then show).
  bool WaitForEnd() {
    return WaitUntil([this] { return Ends > 0; }, 30000);
  }
};

// A port on 127.0.0.1 where nobody listens.
inline quint16 RefusingPort() {
  QTcpServer server;
  server.listen(QHostAddress::LocalHost);
  return server.serverPort();
}

// A listener whose queue is full and that never accepts: a connection to it never completes.
struct TNeverAcceptingListener {
  QTcpServer Server;
  QTcpSocket Filler;

  TNeverAcceptingListener() {
    Server.setListenBacklogSize(0);
    Server.listen(QHostAddress::LocalHost);
    Server.pauseAccepting();
    Filler.connectToHost(QHostAddress::LocalHost, Server.serverPort());
    Filler.waitForConnected(5000);
  }
  quint16 Port() const { return Server.serverPort(); }
};

} // namespace vantorel::test
