#include "ide/app/SingleInstance.h"
#include "support/TestSupport.h"

#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <future>
#include <memory>
#include <gtest/gtest.h>

using namespace vantorel::ide;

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

} // namespace
