// The notification layer against a notification service of the test's own, on a message bus of its own.
#include "platform/DesktopNotifications_p.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

using vantorel::platform::TFreedesktopNotifications;

namespace {

// Exported on the test's own bus under the freedesktop notification interface name; every Notify
// call appends its summary, body and action list to three parallel lists, so entry i in each
// belongs to the same notification.
class TNotificationServer : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
  // Set by each test before the layer is used; GetCapabilities hands it back unchanged, which
  // decides whether the layer escapes markup and sends actions.
  QStringList Capabilities;
  QStringList Summaries, Bodies;
  QList<QStringList> Actions;

public slots:
  QStringList GetCapabilities() { return Capabilities; }
  uint Notify(const QString &, uint, const QString &, const QString &summary, const QString &body,
              const QStringList &actions, const QVariantMap &, int) {
    Summaries << summary;
    Bodies << body;
    Actions << actions;
    // Ids are the count so far plus 40, so the first notification gets 41 and the second 42; the
    // signals in the tests name these ids.
    return uint(Summaries.size()) + 40;
  }
};

// Each test gets a fresh dbus-daemon, one connection that owns the notification name and exports
// Service, and a second connection that is handed to the layer.
class DesktopNotificationsTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (QStandardPaths::findExecutable("dbus-daemon").isEmpty())
      GTEST_SKIP() << "no dbus-daemon";
    // --print-address writes the bus address as one line on stdout, and --nofork keeps the daemon
    // as this QProcess's own child, so TearDown's kill ends it.
    Daemon.start("dbus-daemon", {"--session", "--nofork", "--print-address"});
    ASSERT_TRUE(Daemon.waitForReadyRead(10000));
    const QString address = QString::fromUtf8(Daemon.readLine()).trimmed();
    // The two connections need different names: connectToBus with a name already in use returns
    // that same connection instead of a second peer.
    Server = QDBusConnection::connectToBus(address, "notification-server");
    Client = QDBusConnection::connectToBus(address, "notification-client");
    ASSERT_TRUE(Server.isConnected() && Client.isConnected());
    ASSERT_TRUE(Server.registerService("org.freedesktop.Notifications"));
    // ExportAllSlots makes GetCapabilities and Notify callable over the bus at the same path the
    // signals below are sent from.
    ASSERT_TRUE(Server.registerObject("/org/freedesktop/Notifications", &Service, QDBusConnection::ExportAllSlots));
  }
  void TearDown() override {
    QDBusConnection::disconnectFromBus("notification-server");
    QDBusConnection::disconnectFromBus("notification-client");
    Daemon.kill();
    Daemon.waitForFinished();
  }
  // Emits a signal from the server's connection with the service's path and interface, as the
  // service itself would announce a click or a close.
  void Signal(const char *name, const QVariantList &arguments) {
    QDBusMessage signal =
        QDBusMessage::createSignal("/org/freedesktop/Notifications", "org.freedesktop.Notifications", name);
    signal.setArguments(arguments);
    Server.send(signal);
  }

  QProcess Daemon;
  // Unconnected until SetUp assigns the real connections.
  QDBusConnection Server{QString()};
  QDBusConnection Client{QString()};
  TNotificationServer Service;
};

TEST_F(DesktopNotificationsTest, TextsArePlainAndAClickReachesItsNotificationOnly) {
  Service.Capabilities = {"body", "body-markup", "actions"};
  TFreedesktopNotifications notifications(Client);
  QStringList clicked;
  // The summary arrives unchanged, while the body is escaped because the server advertises
  // body-markup: <, & and " become entities.
  ASSERT_TRUE(notifications.Notify("<i>Title</i>", "a < b & \"c\"", [&clicked] { clicked << "first"; }));
  ASSERT_TRUE(notifications.Notify("Second", "", [&clicked] { clicked << "second"; }));
  EXPECT_EQ(Service.Summaries, (QStringList{"<i>Title</i>", "Second"}));
  EXPECT_EQ(Service.Bodies.first(), "a &lt; b &amp; &quot;c&quot;");
  // With the actions capability and a callback, one action is sent: the key "default" with an
  // empty label.
  EXPECT_EQ(Service.Actions.first(), (QStringList{"default", ""}));

  // Only the last signal may fire a callback: 41 with a key other than "default", then 42 closed,
  // then a click on 42 after its close.
  Signal("ActionInvoked", {uint(41), QString("other")});
  Signal("NotificationClosed", {uint(42), uint(2)}); // closed without a click
  Signal("ActionInvoked", {uint(42), QString("default")});
  Signal("ActionInvoked", {uint(41), QString("default")});
  // Waiting for the first click and then processing events once more delivers any further queued
  // signals, so a wrong extra click would show up in the list.
  vantorel::test::WaitUntil([&clicked] { return !clicked.isEmpty(); }, 5000);
  QCoreApplication::processEvents();
  EXPECT_EQ(clicked, QStringList{"first"});
}

TEST_F(DesktopNotificationsTest, WithoutMarkupTheBodyStaysAsWritten) {
  Service.Capabilities = {"body"};
  TFreedesktopNotifications notifications(Client);
  // No markup capability and no callback: the body goes out raw and no action is sent.
  ASSERT_TRUE(notifications.Notify("T", "a < b", nullptr));
  EXPECT_EQ(Service.Bodies, QStringList{"a < b"});
  EXPECT_EQ(Service.Actions.first(), QStringList{});
}

TEST(DesktopNotifications, NoServiceMeansNoNotification) {
  // This connection name was never connected to any bus, so Notify has no service to reach and
  // reports false.
  TFreedesktopNotifications notifications(QDBusConnection(QStringLiteral("not connected")));
  EXPECT_FALSE(notifications.Notify("T", "B", nullptr));
}

} // namespace

#include "DesktopNotificationsTest.moc"
