#include "platform/DesktopShell.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QProcess>
#include <QStringList>
#include <QUrl>

namespace vantorel::platform {

namespace {

class TXdgDesktopShell final : public TDesktopShell {
public:
  bool Open(const QString &Target) override { return QProcess::startDetached(QStringLiteral("xdg-open"), {Target}); }

  // The opener's exit code is its answer. It has no parent: the program may end while the opener still runs the
  // program it started (the generic opener waits for it), and that program must live on. It reads and writes
  // nothing of ours, so that program cannot block on a pipe nobody reads.
  void OpenAndReport(const QString &Target, QObject *Context, std::function<void(bool Opened)> Done) override {
    auto *opener = new QProcess;
    opener->setStandardInputFile(QProcess::nullDevice());
    opener->setStandardOutputFile(QProcess::nullDevice());
    opener->setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(opener, &QProcess::finished, Context, [Done](int exitCode, QProcess::ExitStatus status) {
      Done(status == QProcess::NormalExit && exitCode == 0);
    });
    QObject::connect(opener, &QProcess::finished, opener, &QObject::deleteLater);
    QObject::connect(opener, &QProcess::errorOccurred, Context, [Done](QProcess::ProcessError error) {
      if (error == QProcess::FailedToStart)
        Done(false);
    });
    QObject::connect(opener, &QProcess::errorOccurred, opener, [opener](QProcess::ProcessError error) {
      if (error == QProcess::FailedToStart)
        opener->deleteLater();
    });
    opener->start(QStringLiteral("xdg-open"), {Target});
  }

  // The freedesktop file manager interface, implemented by the common file managers.
  bool ShowItem(const QString &FilePath) override {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
      return false;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(FilePath).toString(QUrl::FullyEncoded)} << QString();
    return bus.call(call).type() != QDBusMessage::ErrorMessage;
  }
};

} // namespace

void TDesktopShell::OpenAndReport(const QString &Target, QObject *, std::function<void(bool Opened)> Done) {
  Done(Open(Target));
}

TDesktopShell &TDesktopShell::System() {
  static TXdgDesktopShell shell;
  return shell;
}

} // namespace vantorel::platform
