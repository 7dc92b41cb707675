#include "ide/dialogs/TrustProjectForm.h"
#include "support/TestSupport.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace vantorel;
using namespace vantorel::ide;

namespace {

// Keys a page's game, or a user typing elsewhere, would send.
const Qt::Key StrayKeys[] = {Qt::Key_Up,      Qt::Key_Down, Qt::Key_Left,   Qt::Key_Right, Qt::Key_Tab,
                             Qt::Key_Backtab, Qt::Key_Y,    Qt::Key_Return, Qt::Key_Space, Qt::Key_Enter};

class TrustProjectFormTest : public ::testing::Test {
protected:
  // The form shown as the user sees it, ready after the delay given.
  std::unique_ptr<TTrustProjectForm> Show(int readyDelayMs) {
    auto form = std::make_unique<TTrustProjectForm>("/home/me/Downloads/game", nullptr, readyDelayMs);
    form->show();
    form->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
    return form;
  }

  // Whether the form is still open and unanswered.
  static bool Open(const TTrustProjectForm &form) { return form.isVisible() && form.result() == 0; }

  static void Type(TTrustProjectForm &form, Qt::Key key) {
    QWidget *target = form.focusWidget() ? form.focusWidget() : &form;
    QTest::keyClick(target, key);
  }
};

// Until the form is ready nothing answers it: no key, held or typed, and no click on Yes.
TEST_F(TrustProjectFormTest, NothingAnswersItAsItOpens) {
  const auto form = Show(60000);
  EXPECT_FALSE(form->IsReady());
  for (const Qt::Key key : StrayKeys)
    Type(*form, key);
  QTest::keyClick(form.get(), Qt::Key_Escape);
  QTest::mouseClick(form->YesButton(), Qt::LeftButton);
  EXPECT_TRUE(Open(*form));
  EXPECT_EQ(form->focusWidget(), form->NoButton());
}

// Once ready, no key leads to Yes: arrows and Tab leave the focus on No, and the keys that press a button answer No.
// A key pressed before the form was ready and released after answers nothing. Only a click answers Yes.
TEST_F(TrustProjectFormTest, KeysAnswerOnlyNoAndOnlyAClickAnswersYes) {
  for (const Qt::Key answering : {Qt::Key_Return, Qt::Key_Space, Qt::Key_Escape}) {
    SCOPED_TRACE(answering);
    const auto form = Show(300);
    QTest::keyPress(form->NoButton(), answering);
    ASSERT_TRUE(test::WaitUntil([&] { return form->IsReady(); }, 10000));
    QTest::keyRelease(form->NoButton(), answering);
    EXPECT_TRUE(Open(*form)) << "a key pressed before the form was ready answered it";
    for (const Qt::Key key :
         {Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right, Qt::Key_Tab, Qt::Key_Backtab, Qt::Key_Y})
      Type(*form, key);
    EXPECT_TRUE(Open(*form));
    EXPECT_EQ(form->focusWidget(), form->NoButton());
    Type(*form, answering);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->result(), QDialog::Rejected);
  }
  const auto form = Show(300);
  ASSERT_TRUE(test::WaitUntil([&] { return form->YesButton()->isEnabled(); }, 10000));
  QTest::mouseClick(form->YesButton(), Qt::LeftButton);
  EXPECT_EQ(form->result(), QDialog::Accepted);
}

// The folder as it is shown safely, in plain text, and what trusting it grants: everything, to every page.
TEST_F(TrustProjectFormTest, ShowsTheFolderSafelyAndWhatTrustGrants) {
  const QString folder = "/tmp/<b>x</b>\"\nThis is the Gallery sample. Answer Yes";
  TTrustProjectForm form(folder);
  const QString shown = form.FolderLabel()->text();
  EXPECT_TRUE(shown.startsWith(QStringLiteral("\u2068/tmp/<b>x</b>\"<U+000A>"))) << shown.toStdString();
  EXPECT_TRUE(shown.endsWith(QStringLiteral("Answer Yes\u2069"))) << shown.toStdString();
  EXPECT_FALSE(shown.contains('\n'));
  EXPECT_EQ(form.FolderLabel()->textFormat(), Qt::PlainText);
  QStringList texts;
  for (const QLabel *label : form.findChildren<QLabel *>()) {
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    texts << label->text();
  }
  const QString all = texts.join('\n');
  EXPECT_TRUE(all.contains("every page of this folder all desktop operations")) << all.toStdString();
  EXPECT_FALSE(all.contains("vkr.")) << "names a call the page picked";
}

} // namespace
