#pragma once

#include <QProcess>
#include <QProcessEnvironment>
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

private:
  QProcess FServer;
  QProcess FWindowManager;
  QString FDisplay;
};

} // namespace vantorel::test
