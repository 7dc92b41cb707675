#include "support/XServer.h"

#include <QProcess>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// On X11 every top-level window counts, shown or not, managed or not, another program's too, from the top of
// the stack down; a reparenting window manager's frame stands for the client inside it. Names are read from the
// UTF-8 name or else the Latin-1 one.
TEST(WindowList, X11ListsEveryTopLevelWindow) {
  const vantorel::test::TXServer server;
  if (server.Display().isEmpty())
    GTEST_SKIP() << "no Xvfb to run an X server with";

  QProcess probe;
  probe.setProcessEnvironment(server.Environment());
  probe.start(QStringLiteral(VANTOREL_WINDOW_CAPTIONS_PROBE), {});
  ASSERT_TRUE(probe.waitForFinished(60000));
  EXPECT_EQ(probe.exitCode(), 0) << probe.readAllStandardError().toStdString();
  const QStringList expected = {u"Ünïcode €"_s, u"Other program"_s, u"Framed"_s, u"légacy"_s, u"Alpha"_s};
  const QStringList listed = QString::fromUtf8(probe.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
  // The toolkit has hidden windows of its own besides the probe's.
  QStringList probes;
  for (const QString &caption : listed)
    if (expected.contains(caption))
      probes << caption;
  EXPECT_EQ(probes, expected) << listed.join(u" | "_s).toStdString();
}

} // namespace
