/*
 * Tests a fixed-size password dialog: its starting state, its layout under the form font, and that
 * it accepts and hides on the key release that leaves the edit text equal to the set password,
 * case-sensitively, while text set without a key or a closed window do not accept.
 */
#include "runtime/ui/RequirePasswordForm.h"
#include "ui/FormFont.h"

#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using vantorel::TFormFont;
using vantorel::runtime::TRequirePasswordForm;

namespace {

// One key press and release in the edit box, as typing sends them.
void Type(QLineEdit *Edit, const QString &Text) { QTest::keyClicks(Edit, Text); }

} // namespace

TEST(RequirePasswordFormTest, StartsWithItsPlaceholderCaptionAndNoPassword) {
  TRequirePasswordForm form;
  EXPECT_EQ(form.windowTitle(), "[App Name]");
  EXPECT_EQ(form.Password(), "");
  EXPECT_EQ(form.PasswordEdit()->echoMode(), QLineEdit::Password);
}

// The edit box keeps its place and width, and is as tall as the desktop's font needs (these tests run at 100 % and
// again at 150 % scale): a dialog of fixed height cut the text.
TEST(RequirePasswordFormTest, TheEditBoxSitsWholeInTheDialogWithTheFormsFont) {
  TRequirePasswordForm form;
  form.show();
  const QLineEdit *edit = form.PasswordEdit();
  EXPECT_EQ(form.font(), TFormFont::Of("Tahoma", 11));
  EXPECT_EQ(edit->font(), form.font());
  EXPECT_EQ(edit->geometry().topLeft(), QPoint(24, 24));
  EXPECT_EQ(edit->width(), 257);
  EXPECT_GE(edit->height(), edit->sizeHint().height()) << "the edit box is lower than its text needs";
  // Height is 24 above the edit box, its own height and 26 below, so the dialog grows with the
  // font rather than cutting the text.
  EXPECT_EQ(form.size(), QSize(308, 24 + edit->height() + 26));
  EXPECT_EQ(form.minimumSize(), form.maximumSize()) << "the dialog can be resized";
}

TEST(RequirePasswordFormTest, AcceptsOnTheKeyReleaseThatMakesTheTextThePassword) {
  struct Case {
    const char *Name;
    std::function<void(QLineEdit *)> Keys;
    bool Accepted;
  };
  // "Secret77" is accepted because the seventh key already closes the dialog; from "Secret789" the
  // second Backspace release accepts, while setText alone sends no key and never does.
  const Case cases[] = {
      {"typed whole", [](QLineEdit *edit) { Type(edit, "Secret7"); }, true},
      {"other case", [](QLineEdit *edit) { Type(edit, "secret7"); }, false},
      {"all upper", [](QLineEdit *edit) { Type(edit, "SECRET7"); }, false},
      {"one too many", [](QLineEdit *edit) { Type(edit, "Secret77"); }, true}, // closed on the seventh key
      {"prefix only", [](QLineEdit *edit) { Type(edit, "Secret"); }, false},
      {"wrong then back to it",
       [](QLineEdit *edit) {
         Type(edit, "Secrex");
         QTest::keyClick(edit, Qt::Key_Backspace);
         Type(edit, "t7");
       },
       true},
      {"too long then backspace down to it",
       [](QLineEdit *edit) {
         edit->setText("Secret789");
         QTest::keyClick(edit, Qt::Key_Backspace);
         QTest::keyClick(edit, Qt::Key_Backspace);
       },
       true},
      {"text set without a key", [](QLineEdit *edit) { edit->setText("Secret7"); }, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    TRequirePasswordForm form;
    form.SetPassword("Secret7");
    // open() shows the dialog without blocking, so keys can be sent at once.
    form.open();
    c.Keys(form.PasswordEdit());
    EXPECT_EQ(form.result() == QDialog::Accepted, c.Accepted);
    // An accepted dialog is hidden; a refused one stays up.
    EXPECT_EQ(form.isVisible(), !c.Accepted);
  }
}

TEST(RequirePasswordFormTest, ModalRunEndsWithOkOnlyForThePassword) {
  TRequirePasswordForm form;
  form.SetPassword("Ab");
  // The timer types once exec() runs its loop.
  QTimer::singleShot(0, [&form] { Type(form.PasswordEdit(), "Ab"); });
  EXPECT_EQ(form.exec(), QDialog::Accepted);

  TRequirePasswordForm closed;
  closed.SetPassword("Ab");
  QTimer::singleShot(0, [&closed] {
    Type(closed.PasswordEdit(), "ab");
    // Closing ends exec() with Rejected even after text that differs only in case.
    closed.close(); // the close box
  });
  EXPECT_EQ(closed.exec(), QDialog::Rejected);
}
