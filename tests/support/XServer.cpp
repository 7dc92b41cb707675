#include "support/XServer.h"
#include "support/TestSupport.h"

#include <QDeadlineTimer>
#include <QScopeGuard>
#include <QStandardPaths>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace vantorel::test {

namespace {

void Stop(QProcess &process) {
  if (process.state() == QProcess::NotRunning)
    return;
  process.terminate();
  process.waitForFinished();
}

// Whether the root window has the property (of any type, empty or not).
bool RootHas(xcb_connection_t *connection, xcb_window_t root, const char *name) {
  xcb_intern_atom_reply_t *atom =
      xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr);
  const xcb_atom_t property = atom ? atom->atom : xcb_atom_t(XCB_ATOM_NONE);
  std::free(atom);
  xcb_get_property_reply_t *reply = xcb_get_property_reply(
      connection, xcb_get_property(connection, 0, root, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1), nullptr);
  const bool has = reply && reply->type != XCB_ATOM_NONE;
  std::free(reply);
  return has;
}

// Until the window manager is ready to manage windows. It announces itself on the root window early in its start,
// then loads its theme and fonts (slow on a busy machine) before it publishes its list of managed windows and
// handles the first map request; a window shown in between stays unshown until then.
bool WaitForWindowManager(const QString &display) {
  xcb_connection_t *connection = xcb_connect(display.toLatin1().constData(), nullptr);
  const auto disconnect = qScopeGuard([connection] { xcb_disconnect(connection); });
  if (xcb_connection_has_error(connection))
    return false;
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  return WaitUntil(
      [&] {
        return RootHas(connection, root, "_NET_SUPPORTING_WM_CHECK") && RootHas(connection, root, "_NET_CLIENT_LIST");
      },
      60000);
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
