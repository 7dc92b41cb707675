#include "support/XServer.h"

#include <QDeadlineTimer>
#include <QStandardPaths>

namespace vantorel::test {

TXServer::TXServer(const QString &screen) {
  const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
  if (xvfb.isEmpty())
    return;
  // The server picks a free display and writes its number once it accepts clients.
  FServer.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                       QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                       screen});
  QByteArray number;
  const QDeadlineTimer deadline(30000);
  while (!number.contains('\n') && FServer.waitForReadyRead(int(deadline.remainingTime())))
    number += FServer.readAllStandardOutput();
  if (number.contains('\n'))
    FDisplay = QLatin1Char(':') + QString::fromLatin1(number.trimmed());
}

TXServer::~TXServer() {
  if (FServer.state() == QProcess::NotRunning)
    return;
  FServer.terminate();
  FServer.waitForFinished();
}

} // namespace vantorel::test
