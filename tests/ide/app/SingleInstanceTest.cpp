#include "ide/app/SingleInstance.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <future>
#include <memory>
#include <gtest/gtest.h>
#include <optional>
#include <unistd.h>

using namespace vantorel::ide;
using vantorel::test::TScopedEnvironment;

namespace {

TEST(SingleInstance, LaterStartHandsItsArgumentsOver) {
  QTemporaryDir dir;
  const QString socketPath = dir.filePath("ide");
  TSingleInstance running(socketPath);
  ASSERT_EQ(running.Start({}), TSingleInstance::TStart::First);
  QSignalSpy received(&running, &TSingleInstance::CommandLineReceived);

  // The later start blocks on the running one's answer, which needs this thread's event loop.
  const QStringList arguments{"/projects/a b.vkr", "ünïcode.vkr"};
  auto later = std::async(std::launch::async, [&] { return TSingleInstance(socketPath).Start(arguments); });
  ASSERT_TRUE(received.wait(10000));
  EXPECT_EQ(later.get(), TSingleInstance::TStart::HandedOver);
  EXPECT_EQ(received.takeFirst().at(0).toStringList(), arguments);
}

TEST(SingleInstance, ArgumentsAreMadeAbsoluteForTheRunningInstance) {
  EXPECT_EQ(TSingleInstance::AbsoluteArguments({"x.vkr", "../y/z.vkr", "/abs/a.vkr"}, "/home/u/work"),
            (QStringList{"/home/u/work/x.vkr", "/home/u/y/z.vkr", "/abs/a.vkr"}));
}

// Whatever else connects to the socket cannot take the running instance down.
TEST(SingleInstance, RunningInstanceSurvivesJunk) {
  QTemporaryDir dir;
  TSingleInstance running(dir.filePath("ide"));
  ASSERT_EQ(running.Start({}), TSingleInstance::TStart::First);
  QSignalSpy received(&running, &TSingleInstance::CommandLineReceived);
  const auto send = [&](const QByteArray &bytes) {
    auto socket = std::make_unique<QLocalSocket>();
    socket->connectToServer(dir.filePath("ide"));
    EXPECT_TRUE(socket->waitForConnected(5000));
    socket->write(bytes);
    socket->waitForBytesWritten(5000);
    return socket;
  };

  // A line that never ends is cut off.
  const auto endless = send(QByteArray(2 << 20, 'x'));
  EXPECT_TRUE(vantorel::test::WaitUntil([&] { return endless->state() == QLocalSocket::UnconnectedState; }, 10000));

  send("{\"not\":\"a list\"}\n");
  ASSERT_TRUE(vantorel::test::WaitUntil([&] { return received.size() == 1; }, 10000));
  EXPECT_EQ(received[0].at(0).toStringList(), QStringList());
  send("[1, null, \"a.vkr\"]\n");
  ASSERT_TRUE(vantorel::test::WaitUntil([&] { return received.size() == 2; }, 10000));
  EXPECT_EQ(received[1].at(0).toStringList(), QStringList{"a.vkr"});
}

// The socket and its lock live only in a folder of the user's own (owned by the user, mode 0700, no link): the
// session's, else the one made in the temporary folder. A folder another user made first, or one others may
// enter, is never used, nor is a socket listening there: the start then runs alone and hands nothing over.
TEST(SingleInstance, UsesOnlyAFolderOfTheUsersOwn) {
  enum class TTemp { None, Own, OtherUsers, OpenToOthers, Link };
  const struct {
    const char *Name;
    bool SessionFolder, SessionFolderOwn;
    TTemp Temp;
    bool Usable;
  } rows[] = {
      {"the session's own folder", true, true, TTemp::None, true},
      {"the session's folder of another user", true, false, TTemp::None, true},
      {"no session folder, none made yet", false, false, TTemp::None, true},
      {"no session folder, the temporary one of another user", false, false, TTemp::OtherUsers, false},
      {"no session folder, the temporary one open to others", false, false, TTemp::OpenToOthers, false},
      {"no session folder, the temporary one a link", false, false, TTemp::Link, false},
  };
  for (const auto &row : rows) {
    SCOPED_TRACE(row.Name);
    QTemporaryDir temp, session;
    const QString runtime = vantorel::test::RuntimeFolderIn(temp.path());
    const QString sessionFolder = session.filePath("run");
    ASSERT_TRUE(QDir().mkdir(sessionFolder));
    QFile::setPermissions(sessionFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (!row.SessionFolderOwn && !vantorel::test::GiveToAnotherUser(sessionFolder))
      GTEST_SKIP() << "only root can make a folder another user's";
    // What another user prepared: the folder, with a socket that would take what a start hands over.
    QLocalServer hostile;
    if (row.Temp == TTemp::Link) {
      ASSERT_TRUE(QDir().mkdir(temp.filePath("elsewhere")));
      QFile::setPermissions(temp.filePath("elsewhere"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
      ASSERT_TRUE(QFile::link(temp.filePath("elsewhere"), runtime));
    } else if (row.Temp != TTemp::None) {
      ASSERT_TRUE(QDir().mkdir(runtime));
      ASSERT_TRUE(hostile.listen(runtime + "/vantorel-ide"));
      QFile::setPermissions(runtime, row.Temp == TTemp::OpenToOthers
                                         ? QFile::Permissions(0x7777)
                                         : QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
      if (row.Temp == TTemp::OtherUsers && !vantorel::test::GiveToAnotherUser(runtime))
        GTEST_SKIP() << "only root can make a folder another user's";
    }
    const TScopedEnvironment temporary("TMPDIR", QFile::encodeName(temp.path()));
    const TScopedEnvironment sessionRuntime(
        "XDG_RUNTIME_DIR", row.SessionFolder ? std::optional(QFile::encodeName(sessionFolder)) : std::nullopt);
    const QString socketPath = TSingleInstance::DefaultSocketPath();
    const QString expected = !row.Usable            ? QString()
                             : row.SessionFolderOwn ? sessionFolder + "/vantorel-ide"
                                                    : runtime + "/vantorel-ide";
    EXPECT_EQ(socketPath.toStdString(), expected.toStdString());
    TSingleInstance instance(socketPath);
    EXPECT_EQ(instance.Start({"/projects/secret.vkr"}),
              row.Usable ? TSingleInstance::TStart::First : TSingleInstance::TStart::Alone);
    EXPECT_FALSE(hostile.waitForNewConnection(0)) << "the start talked to another user's socket";
    if (row.Usable) {
      EXPECT_EQ(QFileInfo(QFileInfo(socketPath).absolutePath()).ownerId(), ::geteuid());
    }
  }
}

} // namespace
