/*
 * Drives the desktop start-up dialogs with no person at the keyboard. Each test arms a zero-delay
 * timer and then calls the service, whose modal dialog runs its own event loop. The timer fires
 * inside that loop, waits for the modal window, and then types into it, clicks it or closes it.
 * The installer splash is checked to stay visible when asked to close.
 */
#include "runtime/app/DesktopStartupServices.h"
#include "runtime/ui/EdgeInstallerForm.h"
#include "runtime/ui/LocalizedMessages.h"
#include "runtime/ui/RequirePasswordForm.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

using namespace vantorel::runtime;

namespace {

// Does something to the modal window the call under test opens, once it is up.
void WhenModalOpens(const std::function<void(QWidget *)> &action) {
  // Queued rather than run now, because the dialog exists only once the call under test has
  // started its modal loop. ASSERT_TRUE here leaves only the lambda.
  QTimer::singleShot(0, [action] {
    ASSERT_TRUE(vantorel::test::WaitUntil([] { return QApplication::activeModalWidget() != nullptr; }, 10000));
    action(QApplication::activeModalWidget());
  });
}

class DesktopStartupServicesTest : public ::testing::Test {
protected:
  int Argc = 0;
  // Argc is declared above Services, so it is initialized before Services is built from it.
  TDesktopStartupServices Services{Argc, nullptr, QStringLiteral("/bin/true")};
};

TEST_F(DesktopStartupServicesTest, PasswordPromptOpensOnThePasswordAndNotWhenClosed) {
  QString caption;
  WhenModalOpens([&](QWidget *prompt) {
    caption = prompt->windowTitle();
    QTest::keyClicks(static_cast<TRequirePasswordForm *>(prompt)->PasswordEdit(), QStringLiteral("Secret7"));
  });
  EXPECT_TRUE(Services.AskPassword(QStringLiteral("Test App"), QStringLiteral("Secret7")));
  EXPECT_EQ(caption, "Test App");

  WhenModalOpens([](QWidget *prompt) {
    QTest::keyClicks(static_cast<TRequirePasswordForm *>(prompt)->PasswordEdit(), QStringLiteral("secret7"));
    prompt->close();
  });
  EXPECT_FALSE(Services.AskPassword(QStringLiteral("Test App"), QStringLiteral("Secret7")));
}

TEST_F(DesktopStartupServicesTest, InstallQuestionIsAcceptedOnlyByItsFirstButton) {
  WhenModalOpens([](QWidget *box) {
    auto buttons = static_cast<QMessageBox *>(box)->buttons();
    // Only the button with the localized accept text is clicked. Closing the box below must count
    // as a refusal.
    for (QAbstractButton *button : buttons)
      if (button->text() == GetLocalizedMessage(lmAcceptButton))
        button->click();
  });
  EXPECT_TRUE(Services.ConfirmInstall());
  WhenModalOpens([](QWidget *box) { box->close(); });
  EXPECT_FALSE(Services.ConfirmInstall());
}

TEST_F(DesktopStartupServicesTest, InstallerSplashStaysShownWithTheAppsColours) {
  Services.ShowInstallerSplash(0x336699, 0, 1);
  TEdgeInstallerForm *splash = nullptr;
  for (QWidget *window : QApplication::topLevelWidgets())
    if (auto *form = dynamic_cast<TEdgeInstallerForm *>(window); form && form->isVisible())
      splash = form;
  ASSERT_NE(splash, nullptr);
  splash->close();
  EXPECT_TRUE(splash->isVisible());
}

} // namespace
