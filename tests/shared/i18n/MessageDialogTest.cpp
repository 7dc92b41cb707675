/*
 * Tests TMessageDialog, which builds or runs a QMessageBox from one options struct. The options
 * set the icon from the type, lay the buttons out in a fixed order, and give captions to them in
 * turn. They also decide the answer when the box is closed, show the arrow cursor while the box is
 * up, and send the box to standard error when the display rule finds no display. The helpers read
 * the button order from screen positions and act on the next modal box from a zero-delay timer, so
 * Execute's modal loop is already running when they act.
 */
#include "shared/i18n/MessageDialog.h"

#include <QApplication>
#include <QCursor>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>

using namespace vantorel;

namespace {

// The box is shown so its layout places the buttons; sorting by their x position in the box gives
// the order the user sees.
QStringList ButtonTextsLeftToRight(QMessageBox &box) {
  box.show();
  QList<QAbstractButton *> buttons = box.buttons();
  std::sort(buttons.begin(), buttons.end(), [&](QAbstractButton *a, QAbstractButton *b) {
    return a->mapTo(&box, QPoint()).x() < b->mapTo(&box, QPoint()).x();
  });
  QStringList texts;
  for (QAbstractButton *button : buttons)
    texts.append(button->text());
  // Hidden again so the box is handed back not shown.
  box.hide();
  return texts;
}

// Does the action to the next modal box once it is up.
void OnNextBox(std::function<void(QMessageBox &)> action) {
  // A zero timer runs only once control is back in an event loop, which here is Execute's modal
  // loop. The cast skips a modal widget that is no message box.
  QTimer::singleShot(0, [action] {
    if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
      action(*box);
  });
}

} // namespace

TEST(MessageDialogTest, ButtonsComeInKindOrderAndKeepTheirStandardCaptionsBeyondTheGivenOnes) {
  // The buttons are given as Cancel, No, Yes but shown Yes, No, Cancel. "First" names only the
  // leftmost one, and the others keep their standard captions.
  const auto box = TMessageDialog::Create({.Text = "Message",
                                           .Type = TMsgDlgType::Error,
                                           .Buttons = {TMsgDlgBtn::Cancel, TMsgDlgBtn::No, TMsgDlgBtn::Yes},
                                           .Caption = "Caption",
                                           .ButtonCaptions = {"First"}});
  EXPECT_EQ(box->icon(), QMessageBox::Critical);
  EXPECT_EQ(box->windowTitle(), "Caption");
  // A box made directly has no stay-on-top flag; the module's boxes add it.
  EXPECT_FALSE(box->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(ButtonTextsLeftToRight(*box), QStringList({"First", "&No", "Cancel"}));
}

TEST(MessageDialogTest, TheButtonThatEndsTheBoxIsTheAnswer) {
  // The number is the position in the box's button list, not on screen.
  const auto clickButton = [](int number) { return [number](QMessageBox &box) { box.buttons().at(number)->click(); }; };
  const auto closeBox = [](QMessageBox &box) { box.close(); };
  // Closing the box answers Cancel if present, else No; with only Retry and Abort it answers
  // Abort. WidgetApplication counts as having a display offscreen, so each box really runs.
  const struct {
    const char *Name;
    TMsgDlgButtons Buttons;
    std::function<void(QMessageBox &)> Action;
    TMsgDlgBtn Expected;
  } cases[] = {
      {"accept", {TMsgDlgBtn::Yes, TMsgDlgBtn::Cancel}, clickButton(0), TMsgDlgBtn::Yes},
      {"cancel", {TMsgDlgBtn::Yes, TMsgDlgBtn::Cancel}, clickButton(1), TMsgDlgBtn::Cancel},
      {"close box", {TMsgDlgBtn::Yes, TMsgDlgBtn::Cancel}, closeBox, TMsgDlgBtn::Cancel},
      {"close box without Cancel", {TMsgDlgBtn::Yes, TMsgDlgBtn::No}, closeBox, TMsgDlgBtn::No},
      {"close box without Cancel or No", {TMsgDlgBtn::Retry, TMsgDlgBtn::Abort}, closeBox, TMsgDlgBtn::Abort},
      {"error accepted", {TMsgDlgBtn::Yes}, clickButton(0), TMsgDlgBtn::Yes},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    OnNextBox(c.Action);
    EXPECT_EQ(TMessageDialog::Execute({.Text = "Message",
                                       .Type = TMsgDlgType::Confirmation,
                                       .Buttons = c.Buttons,
                                       .Caption = "Caption",
                                       .ButtonCaptions = {"A", "B"},
                                       .DisplayRule = TDisplayRule::WidgetApplication}),
              c.Expected);
  }
}

// A box asked or shown under the hourglass (a save that asks or fails) shows the arrow; the hourglass comes back.
TEST(MessageDialogTest, TheBoxShowsTheArrowOverAWaitCursor) {
  // Stands for a long task that asks a question; the box is expected to put the arrow on top of
  // it.
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  std::optional<Qt::CursorShape> overBox;
  OnNextBox([&](QMessageBox &box) {
    // Recorded while the box is up, before clicking it away.
    overBox = QGuiApplication::overrideCursor()->shape();
    box.buttons().at(0)->click();
  });
  TMessageDialog::Execute({.Text = "Message", .DisplayRule = TDisplayRule::WidgetApplication});
  EXPECT_EQ(overBox, std::optional<Qt::CursorShape>(Qt::ArrowCursor));
  ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
  // After the box the wait cursor is on top again, so the box removed only what it pushed.
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
  // Pops the cursor pushed at the start so later tests see none.
  QGuiApplication::restoreOverrideCursor();
}

// The tests run offscreen, which counts as no display under the visible-platform rule.
TEST(MessageDialogTest, WithoutADisplayTheBoxGoesToStandardErrorAndAnswersAtOnce) {
  // Without a default the answer is the one closing the box would give, here Cancel; an empty
  // caption writes the text alone.
  const struct {
    const char *Name;
    QString Caption;
    TMsgDlgButtons Buttons;
    std::optional<TMsgDlgBtn> Default;
    TMsgDlgBtn Expected;
    std::string Written;
  } cases[] = {
      {"the default button",
       "Frage",
       {TMsgDlgBtn::Yes, TMsgDlgBtn::No},
       TMsgDlgBtn::Yes,
       TMsgDlgBtn::Yes,
       "Frage: Text\n"},
      {"no default: as if closed",
       "Frage",
       {TMsgDlgBtn::Yes, TMsgDlgBtn::Cancel},
       std::nullopt,
       TMsgDlgBtn::Cancel,
       "Frage: Text\n"},
      {"no caption", "", {TMsgDlgBtn::OK}, std::nullopt, TMsgDlgBtn::OK, "Text\n"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    testing::internal::CaptureStderr();
    // No display rule is given, and the offscreen run writes one line and returns without waiting.
    EXPECT_EQ(TMessageDialog::Execute(
                  {.Text = "Text", .Buttons = c.Buttons, .Caption = c.Caption, .DefaultButton = c.Default}),
              c.Expected);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.Written);
  }
  EXPECT_FALSE(TMessageDialog::HasDisplay(TDisplayRule::VisiblePlatform));
  EXPECT_TRUE(TMessageDialog::HasDisplay(TDisplayRule::WidgetApplication));
}
