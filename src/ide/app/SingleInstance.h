#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QStringList>

namespace vantorel::ide {

// One IDE per user: the first start holds a lock and listens on a local socket; a later start hands its arguments
// to it over that socket and ends. Both live in a folder only the user can reach: anywhere else another user could
// take the names first, receive the user's project paths and end the user's IDE.
class TSingleInstance : public QObject {
  Q_OBJECT

public:
  // Alone: there is no folder only the user can reach, so this start runs without the others.
  enum class TStart { First, HandedOver, Failed, Alone };

  // The socket at socketPath, the lock beside it; no path: none to be had.
  explicit TSingleInstance(const QString &socketPath = DefaultSocketPath());

  // Becomes the running instance, or hands the arguments to the one that runs (waiting a while for one that is
  // still starting).
  TStart Start(const QStringList &arguments);

  // In the user's runtime folder as the toolkit checks it (owned by the user, mode 0700, no link; made in the
  // temporary folder when the session names none); empty when there is no such folder.
  static QString DefaultSocketPath();
  // The arguments with every one made absolute against folder, as the running instance has another folder.
  static QStringList AbsoluteArguments(const QStringList &arguments, const QString &folder);

signals:
  // In the running instance: the arguments of a later start.
  void CommandLineReceived(const QStringList &arguments);

private:
  bool Listen();
  bool HandOver(const QStringList &arguments) const;
  void Receive();

  QString FSocketPath;
  QLockFile FLock;
  QLocalServer FServer;
};

} // namespace vantorel::ide
