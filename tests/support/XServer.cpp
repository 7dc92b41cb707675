#include "support/XServer.h"
#include "support/TestSupport.h"

#include <QDeadlineTimer>
#include <QRandomGenerator>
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

// Whether a client can open the display now.
bool Accepts(const QString &display) {
  xcb_connection_t *connection = xcb_connect(display.toLatin1().constData(), nullptr);
  const bool accepts = !xcb_connection_has_error(connection);
  xcb_disconnect(connection);
  return accepts;
}

// Starts the server on a display of its own; the display, or empty when none started. The number is taken at random
// far above the usual ones: the lowest free display is often one that another test's server has just left, and that
// server, still shutting down, can remove the new server's socket after the new one has made it.
QString StartServer(QProcess &server, const QString &xvfb, const QString &screen) {
  for (int attempt = 0; attempt < 10; ++attempt) {
    const QString display = QStringLiteral(":%1").arg(QRandomGenerator::global()->bounded(1000, 30000));
    // The server writes the number once it accepts clients, or ends when the display is taken. What it says on
    // standard error (keyboard warnings at each client) is dropped: an unread pipe that fills up stops the server.
    server.setStandardErrorFile(QProcess::nullDevice());
    // No reset when the last client leaves: a reset while the next one connects fails that client.
    server.start(xvfb, {display, QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                        QStringLiteral("tcp"), QStringLiteral("-noreset"), QStringLiteral("-screen"),
                        QStringLiteral("0"), screen});
    QByteArray number;
    const QDeadlineTimer deadline(30000);
    while (!number.contains('\n') && server.waitForReadyRead(int(deadline.remainingTime())))
      number += server.readAllStandardOutput();
    if (number.contains('\n') && Accepts(display))
      return display;
    Stop(server);
  }
  return {};
}

} // namespace

TXServer::TXServer(const QString &screen, TWindowManager windowManager) {
  const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
  const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
  if (xvfb.isEmpty() || (windowManager == TWindowManager::Openbox && openbox.isEmpty()))
    return;
  const QString display = StartServer(FServer, xvfb, screen);
  if (display.isEmpty())
    return;
  if (windowManager == TWindowManager::Openbox) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display);
    FWindowManager.setProcessEnvironment(environment);
    // Its output goes nowhere, for the same reason as the server's.
    FWindowManager.setStandardOutputFile(QProcess::nullDevice());
    FWindowManager.setStandardErrorFile(QProcess::nullDevice());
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

QImage TXServer::Screenshot(const QRect &area) const {
  xcb_connection_t *connection = xcb_connect(FDisplay.toLatin1().constData(), nullptr);
  const auto disconnect = qScopeGuard([connection] { xcb_disconnect(connection); });
  if (xcb_connection_has_error(connection))
    return {};
  const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  if (area.isEmpty() || !QRect(0, 0, screen->width_in_pixels, screen->height_in_pixels).contains(area))
    return {};
  xcb_get_image_reply_t *reply =
      xcb_get_image_reply(connection,
                          xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, int16_t(area.x()),
                                        int16_t(area.y()), uint16_t(area.width()), uint16_t(area.height()), ~0u),
                          nullptr);
  const auto release = qScopeGuard([reply] { std::free(reply); });
  // The server's screens are 24 bits deep, 32 bits a pixel: the toolkit's own layout of an RGB image.
  const int bytes = reply ? xcb_get_image_data_length(reply) : 0;
  if (reply == nullptr || reply->depth != 24 || bytes != area.width() * area.height() * 4)
    return {};
  return QImage(xcb_get_image_data(reply), area.width(), area.height(), area.width() * 4, QImage::Format_RGB32).copy();
}

} // namespace vantorel::test
