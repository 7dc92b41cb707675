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
  bool Open(const QString &Target) override {
    return QProcess::startDetached(QStringLiteral("xdg-open"), {Target});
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

TDesktopShell &TDesktopShell::System() {
  static TXdgDesktopShell shell;
  return shell;
}

} // namespace vantorel::platform
