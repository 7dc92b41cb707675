/*
 * Tests for the app and system bridge operations, run against fakes: a fake window and host for
 * the app operations, and a fake session control put in place for the system ones. Each test calls
 * an operation the way a page would, with a JSON object or an empty one, and compares the
 * TBridgeReply. It then checks what the fake recorded, such as border changes, the start page,
 * navigations or session requests. The app operations are built over the fixture's InFullscreen
 * flag, so a test can set that flag to put them in full screen without entering it.
 */
#include "runtime/bridge/BridgeFakes.h"
#include "runtime/bridge/operations/BridgeAppOperations.h"
#include "runtime/bridge/operations/BridgeSystemOperations.h"

#include <QCoreApplication>

using namespace vantorel;
using namespace vantorel::test;

namespace {

// Members are constructed in declaration order, so Window, Host and InFullscreen exist before
// Operations is built over them.
class AppOperationsTest : public ::testing::Test {
protected:
  TFakeBridgeWindow Window;
  TFakeBridgeHost Host;
  bool InFullscreen = false;
  TBridgeAppOperations Operations{Window, Host, InFullscreen};
};

// Entering twice changes the border only once. Leaving gives the border chosen by
// Settings.WindowBorder (1 gives bsSingle) and the normal state, not the maximized one from
// before. A second exit does not count as a new change.
TEST_F(AppOperationsTest, FullScreenChangesTheWindowOnceAndComesBackToTheAppsBorder) {
  Host.HasArchive = true;
  Host.Settings.WindowBorder = 1;
  Window.WindowState = TBridgeWindowState::Maximized;
  EXPECT_EQ(Operations.InFullscreen({}), False);
  EXPECT_EQ(Operations.EnterFullscreen({}), True);
  EXPECT_EQ(Operations.EnterFullscreen({}), True);
  EXPECT_EQ(Window.BorderChanges, 1);
  EXPECT_EQ(Window.BorderStyle, TFormBorderStyle::bsNone);
  EXPECT_EQ(Window.WindowState, TBridgeWindowState::Maximized);
  EXPECT_EQ(Operations.InFullscreen({}), True);
  EXPECT_EQ(Operations.ExitFullscreen({}), True);
  EXPECT_EQ(Window.BorderStyle, TFormBorderStyle::bsSingle);
  EXPECT_EQ(Window.WindowState, TBridgeWindowState::Normal); // not maximized as before
  EXPECT_EQ(Operations.ExitFullscreen({}), True);
  EXPECT_EQ(Window.BorderChanges, 2);

  // When InFullscreen is set directly and WindowBorder is out of range, exiting falls back to
  // bsSizeable.
  Host.Settings.WindowBorder = 42; // out of range: the default border
  InFullscreen = true;             // as when the app started in full screen
  Operations.ExitFullscreen({});
  EXPECT_EQ(Window.BorderStyle, TFormBorderStyle::bsSizeable);
}

// GetArgs replies a JSON array: first the program's own path, then the host's arguments in their
// order, with the quotes inside kept.
TEST_F(AppOperationsTest, ArgumentsAreTheProgramsPathThenTheCommandLineAsStarted) {
  Host.AppArguments = {"-reverse", "-style", "fusion", "a \"quoted\" word"};
  const TBridgeReply reply = Operations.GetArgs({});
  EXPECT_EQ(QJsonDocument::fromJson(reply.Result.toUtf8()).array(),
            (QJsonArray{QCoreApplication::applicationFilePath(), "-reverse", "-style", "fusion", "a \"quoted\" word"}))
      << reply.Result.toStdString();
}

// With no url, Navigate fails with a message naming the url. The first url becomes the start page
// and initializes the form once. A later url navigates the existing form, even while it is hidden,
// without initializing it again.
TEST_F(AppOperationsTest, NavigateGoesThereOrMakesItTheStartPage) {
  EXPECT_EQ(Operations.Navigate({}), TBridgeReply::Failure("Missing url"));
  EXPECT_EQ(Operations.Navigate(Data(R"({"url": "file:///next.html"})")), True);
  EXPECT_EQ(Host.Form->Properties().StartPageURL, "file:///next.html");
  EXPECT_EQ(Host.Form->InitializeCount, 1);
  // The browser exists but is hidden (the window in the tray): it goes there all the same.
  ASSERT_FALSE(Host.Form->Visible);
  EXPECT_EQ(Operations.Navigate(Data(R"({"url": "https://example.org/"})")), True);
  EXPECT_EQ(Host.Form->Navigated, QStringList{"https://example.org/"});
  EXPECT_EQ(Host.Form->InitializeCount, 1);
}

// For this scope the replacement sends session requests to the fake. Logoff, Reboot and Shutdown
// are recorded as LogOff, Reboot and PowerOff, in call order.
TEST(SystemOperations, SessionEndsAskTheSessionAndReportItsRefusal) {
  TFakeSessionControl session;
  const TFakeSessionControl::TScopedReplacement replaced(session);
  TBridgeSystemOperations operations;
  EXPECT_EQ(operations.Logoff({}), True);
  EXPECT_EQ(operations.Reboot({}), True);
  EXPECT_EQ(operations.Shutdown({}), True);
  using E = platform::TSessionEnd;
  EXPECT_EQ(session.Requests, (std::vector<E>{E::LogOff, E::Reboot, E::PowerOff}));
  // Once the fake refuses, both calls reply Failure with the refusal text trimmed at its end. For
  // example, "Failed...\n.\n" loses the newlines and periods and becomes "Failed", and ". \n"
  // becomes the empty text.
  session.Accept = false;
  // The system's text without what ends it: blanks, line breaks and stops; the stops inside stay.
  const struct {
    const char *Said;
    const char *Replied;
  } refusals[] = {
      {"Denied \"here\"", "Denied \"here\""},
      {"Interactive authentication required.", "Interactive authentication required"},
      {"Access denied. Ask the administrator. \r\n", "Access denied. Ask the administrator"},
      {"Failed...\n.\n", "Failed"},
      {". \n", ""},
  };
  for (const auto &refusal : refusals) {
    session.Refusal = QString::fromUtf8(refusal.Said);
    EXPECT_EQ(operations.Logoff({}), TBridgeReply::Failure(QString::fromUtf8(refusal.Replied))) << refusal.Said;
    EXPECT_EQ(operations.Shutdown({}), TBridgeReply::Failure(QString::fromUtf8(refusal.Replied))) << refusal.Said;
  }
}

// Only the reply's shape is checked, since the addresses depend on the machine: success, and a
// Result that parses as a JSON array.
TEST(SystemOperations, AdapterAddressesAreAnArrayOfStrings) {
  TBridgeSystemOperations operations;
  const TBridgeReply reply = operations.MacAddresses({});
  ASSERT_TRUE(reply.Success);
  QJsonParseError error{};
  EXPECT_TRUE(QJsonDocument::fromJson(reply.Result.toUtf8(), &error).isArray()) << reply.Result.toStdString();
}

} // namespace
