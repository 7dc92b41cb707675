#pragma once

#include <QProcess>
#include <QString>

namespace vantorel::test {

// An X server of the test's own (Xvfb, a small screen unless said otherwise, no network), stopped with this object.
class TXServer {
public:
  // screen: width x height x depth.
  explicit TXServer(const QString &screen = QStringLiteral("320x240x24"));
  ~TXServer();
  TXServer(const TXServer &) = delete;
  TXServer &operator=(const TXServer &) = delete;

  // The display it serves (":N"), or empty when it did not start (no Xvfb).
  const QString &Display() const { return FDisplay; }

private:
  QProcess FServer;
  QString FDisplay;
};

} // namespace vantorel::test
