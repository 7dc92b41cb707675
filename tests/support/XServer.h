#pragma once

#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>

namespace vantorel::test {

// An X server of the test's own (Xvfb, a small screen unless said otherwise, no network), with a window manager
// when asked; both stopped with this object.
class TXServer {
public:
  enum class TWindowManager { None, Openbox };

  // screen: width x height x depth.
  explicit TXServer(const QString &screen = QStringLiteral("320x240x24"),
                    TWindowManager windowManager = TWindowManager::None);
  explicit TXServer(TWindowManager windowManager) : TXServer(QStringLiteral("320x240x24"), windowManager) {}
  ~TXServer();
  TXServer(const TXServer &) = delete;
  TXServer &operator=(const TXServer &) = delete;

  // The display it serves (":N"), or empty when it did not start (no Xvfb, or no window manager that was asked
  // for).
  const QString &Display() const { return FDisplay; }
  // The system environment with this display and the toolkit's X11 platform, for a program to run on it.
  QProcessEnvironment Environment() const;
  // What the screen shows in the area (of the root window, in its pixels), as the user sees it; a null image when
  // the server does not answer or the area is not on the screen.
  QImage Screenshot(const QRect &area) const;

private:
  QProcess FServer;
  QProcess FWindowManager;
  QString FDisplay;
};

} // namespace vantorel::test
