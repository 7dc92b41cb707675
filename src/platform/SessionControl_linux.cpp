#include "platform/SessionControl.h"

#include <QDBusConnection>
#include <QDBusMessage>

namespace vantorel::platform {

namespace {

const QString Login1 = QStringLiteral("org.freedesktop.login1");

// systemd-logind: the session of the caller ("auto") for log-off, the manager for the machine.
QDBusMessage RequestFor(TSessionEnd how) {
  if (how == TSessionEnd::LogOff)
    return QDBusMessage::createMethodCall(Login1, QStringLiteral("/org/freedesktop/login1/session/auto"),
                                          QStringLiteral("org.freedesktop.login1.Session"),
                                          QStringLiteral("Terminate"));
  QDBusMessage call = QDBusMessage::createMethodCall(
      Login1, QStringLiteral("/org/freedesktop/login1"), QStringLiteral("org.freedesktop.login1.Manager"),
      how == TSessionEnd::Reboot ? QStringLiteral("Reboot") : QStringLiteral("PowerOff"));
  call << true; // interactive: lets the authentication agent ask when the policy wants it
  return call;
}

class TLogindSessionControl final : public TSessionControl {
public:
  bool EndSession(TSessionEnd How, QString &ErrorText) override {
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) {
      ErrorText = bus.lastError().message();
      return false;
    }
    // Long enough for the user to answer an authentication prompt.
    const QDBusMessage reply = bus.call(RequestFor(How), QDBus::Block, 120000);
    if (reply.type() == QDBusMessage::ErrorMessage) {
      ErrorText = reply.errorMessage();
      return false;
    }
    return true;
  }
};

} // namespace

TSessionControl &TSessionControl::System() {
  static TLogindSessionControl control;
  return control;
}

} // namespace vantorel::platform
