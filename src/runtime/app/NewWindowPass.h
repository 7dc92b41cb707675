#pragma once

#include <QLocalServer>
#include <QObject>
#include <QSet>
#include <QString>

namespace vantorel::runtime {

// A window that a page of the running app opens is a new process of the app, started with the App ID and the
// address. The App ID is no secret (it names the app's data folder), so these arguments alone skip nothing: the
// running instance, which has asked for the password, vouches for the process it starts with a pass for one use.
// The pass goes in the new process's environment, never on its command line (which every user of the machine
// can read), and is redeemed over a local socket in the user's runtime folder, which only the user can reach.
class TNewWindowPass : public QObject {
  Q_OBJECT

public:
  explicit TNewWindowPass(const QString &appID);

  // In the running instance: starts program with the App ID and address, handing it a pass of its own.
  bool OpenWindow(const QString &program, const QString &address);

  // In a starting process: takes the pass out of the environment, so that nothing the app starts inherits it.
  // Empty when there is none.
  static QByteArray TakePass();
  // Whether a running instance of the app issued the pass and it had not been used.
  static bool Redeem(const QString &appID, const QByteArray &pass);

private:
  static QString SocketPath(const QString &appID, qint64 processID);
  bool Listen();
  void Receive();

  QString FAppID;
  QLocalServer FServer;
  QSet<QByteArray> FIssued; // passes not redeemed yet
};

} // namespace vantorel::runtime
