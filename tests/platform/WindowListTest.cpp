#include <QDeadlineTimer>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

// An X server of the test's own; the display number it chose, or empty when it did not start.
QString StartXServer(QProcess &server) {
  const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
  if (xvfb.isEmpty())
    return {};
  server.start(xvfb, {u"-displayfd"_qs, u"1"_qs, u"-nolisten"_qs, u"tcp"_qs, u"-screen"_qs, u"0"_qs, u"320x240x24"_qs});
  QByteArray number;
  const QDeadlineTimer deadline(30000);
  while (!number.contains('\n') && server.waitForReadyRead(int(deadline.remainingTime())))
    number += server.readAllStandardOutput();
  return number.contains('\n') ? u":"_qs + QString::fromLatin1(number.trimmed()) : QString();
}

// On X11 every top-level window counts, shown or not, managed or not, another program's too, from the top of
// the stack down; a reparenting window manager's frame stands for the client inside it. Names are read from the
// UTF-8 name or else the Latin-1 one.
TEST(WindowList, X11ListsEveryTopLevelWindow) {
  QProcess server;
  const QString display = StartXServer(server);
  if (display.isEmpty())
    GTEST_SKIP() << "no Xvfb to run an X server with";

  QProcess probe;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(u"DISPLAY"_qs, display);
  environment.insert(u"QT_QPA_PLATFORM"_qs, u"xcb"_qs);
  probe.setProcessEnvironment(environment);
  probe.start(QStringLiteral(VANTOREL_WINDOW_CAPTIONS_PROBE), {});
  ASSERT_TRUE(probe.waitForFinished(60000));
  EXPECT_EQ(probe.exitCode(), 0) << probe.readAllStandardError().toStdString();
  const QStringList expected = {u"Ünïcode €"_qs, u"Other program"_qs, u"Framed"_qs, u"légacy"_qs, u"Alpha"_qs};
  const QStringList listed = QString::fromUtf8(probe.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
  // The toolkit has hidden windows of its own besides the probe's.
  QStringList probes;
  for (const QString &caption : listed)
    if (expected.contains(caption))
      probes << caption;
  EXPECT_EQ(probes, expected) << listed.join(u" | "_qs).toStdString();

  server.terminate();
  server.waitForFinished();
}

} // namespace
