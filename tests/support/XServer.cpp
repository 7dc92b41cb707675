#include "support/XServer.h"
#include "support/TestSupport.h"

#include <QDeadlineTimer>
#include <QScopeGuard>
#include <QStandardPaths>

#include <xcb/xcb.h>

#include <cstdlib>

namespace vantorel::test {

namespace {

void Stop(QProcess &process) {
  if (process.state() == QProcess::NotRunning)
    return;
  process.terminate();
  process.waitForFinished();
}

// Until the window manager announces itself on the root window, as window managers that follow the desktop
// standards do once they manage the display.
bool WaitForWindowManager(const QString &display) {
  xcb_connection_t *connection = xcb_connect(display.toLatin1().constData(), nullptr);
  const auto disconnect = qScopeGuard([connection] { xcb_disconnect(connection); });
  if (xcb_connection_has_error(connection))
    return false;
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  const char name[] = "_NET_SUPPORTING_WM_CHECK";
  xcb_intern_atom_reply_t *atom =
      xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, sizeof name - 1, name), nullptr);
  const xcb_atom_t check = atom ? atom->atom : xcb_atom_t(XCB_ATOM_NONE);
  std::free(atom);
  return WaitUntil(
      [&] {
        xcb_get_property_reply_t *reply = xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, root, check, XCB_ATOM_WINDOW, 0, 1), nullptr);
        const bool announced = reply && xcb_get_property_value_length(reply) == 4;
        std::free(reply);
        return announced;
      },
      30000);
}

} // namespace

TXServer::TXServer(const QString &screen, TWindowManager windowManager) {
  const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
  const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
  if (xvfb.isEmpty() || (windowManager == TWindowManager::Openbox && openbox.isEmpty()))
    return;
  // The server picks a free display and writes its number once it accepts clients.
  FServer.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                       QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                       screen});
  QByteArray number;
  const QDeadlineTimer deadline(30000);
  while (!number.contains('\n') && FServer.waitForReadyRead(int(deadline.remainingTime())))
    number += FServer.readAllStandardOutput();
  if (!number.contains('\n'))
    return;
  const QString display = QLatin1Char(':') + QString::fromLatin1(number.trimmed());
  if (windowManager == TWindowManager::Openbox) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display);
    FWindowManager.setProcessEnvironment(environment);
    FWindowManager.start(openbox, {QStringLiteral("--sm-disable")});
    // A program that connects before the window manager is up sees a display without one.
    if (!FWindowManager.waitForStarted() || !WaitForWindowManager(display))
      return;
  }
  FDisplay = display;
}

TXServer::~TXServer() {
  Stop(FWindowManager);
  Stop(FServer);
}

QProcessEnvironment TXServer::Environment() const {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("DISPLAY"), FDisplay);
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  return environment;
}

} // namespace vantorel::test
