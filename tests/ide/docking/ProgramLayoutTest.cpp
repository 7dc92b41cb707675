/*
 * Tests the saved program layout and the docking site that applies it. TProgramLayout's file and
 * byte readers are checked for whole round trips and for refusing or trimming damaged input.
 * TProgramWindow builds a real main window with every known panel, so the TDockSite tests can
 * drive docking, auto-hide strips, maximizing, floating and closing through the calls and buttons
 * the IDE uses. They also load a layout saved from one window into another. Several tests show the
 * window and process events so that geometry has settled before it is measured.
 */
#include "ide/docking/DockSite.h"
#include "ide/docking/DockTitleBar.h"
#include "ide/docking/ProgramLayout.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDockWidget>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QMainWindow>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <functional>

using namespace vantorel::ide;

namespace {

using TPanel = TProgramLayout::TPanelState;

// Wraps a body in the root element with a version attribute. The default "2" is the only version
// the rows below expect to be accepted, since both "1" and "3" are refused.
QByteArray LayoutXml(const QByteArray &body, const QByteArray &version = "2") {
  return "<?xml version=\"1.0\"?><ProgramLayout version=\"" + version + "\">" + body + "</ProgramLayout>";
}

TEST(ProgramLayout, WrittenLayoutReadsBackWhole) {
  TProgramLayout layout;
  // The four panels mix short and long initializers, so defaulted fields, a bottom-docked extent
  // and a floating rectangle with a negative x must all survive the write and the read unchanged.
  layout.Panels = {
      {TDockPanelId::Help, true, false},
      {TDockPanelId::Welcome, true, true},
      {TDockPanelId::Messages, true, false, true, Qt::BottomDockWidgetArea, 161},
      {TDockPanelId::AICodGen, false, false, false, Qt::RightDockWidgetArea, 535, true, QRect(-20, 30, 400, 300)}};
  QTemporaryDir dir;
  const QString path = dir.filePath("ProgramLayout.xml");
  ASSERT_TRUE(layout.WriteToFile(path));
  const auto read = TProgramLayout::ReadFromFile(path);
  // When reading fails, error() holds a message, which is streamed here so that a failure shows
  // why.
  ASSERT_TRUE(read) << read.error().toStdString();
  EXPECT_EQ(read->Panels, layout.Panels);
}

// Only the program's own panel ids are taken from the file; each row damages or changes one thing.
TEST(ProgramLayout, ReadsOnlyWhatIsOurs) {
  // Every accepting row keeps this panel unless the row says otherwise, and it reads back as
  // Welcome, visible and current.
  const QByteArray welcome = "<Panel id=\"ProgramWelcomeDockPanel\" visible=\"1\" current=\"1\"/>";
  // The truncated row cuts the bytes at 60: the declaration and the root tag take 21 + 27 = 48
  // bytes, so the cut falls 12 bytes into the Panel element. The oversized row pads the body with
  // 2 << 20 = 2,097,152 spaces. That whitespace leaves the XML well formed, so only its size can
  // make it fail. For the repeated id, the first element wins and its visible=0 copy is ignored.
  const struct {
    const char *Name;
    QByteArray Bytes;
    bool Accepted;
    QList<TPanel> Panels;
  } rows[] = {
      {"one panel", LayoutXml(welcome), true, {{TDockPanelId::Welcome, true, true}}},
      {"unknown ids skipped",
       LayoutXml("<Panel id=\"MainForm\" visible=\"1\"/><Panel id=\"AppIndexDockPanel\" visible=\"1\"/>" + welcome),
       true,
       {{TDockPanelId::Welcome, true, true}}},
      {"a repeated id counts once",
       LayoutXml(welcome + "<Panel id=\"ProgramWelcomeDockPanel\" visible=\"0\"/>"),
       true,
       {{TDockPanelId::Welcome, true, true}}},
      {"unknown elements skipped",
       LayoutXml("<Zone><Panel id=\"x\"/></Zone>" + welcome),
       true,
       {{TDockPanelId::Welcome, true, true}}},
      {"another version", LayoutXml(welcome, "3"), false, {}},
      {"another root", "<Layout version=\"1\">" + welcome + "</Layout>", false, {}},
      {"truncated", LayoutXml(welcome).left(60), false, {}},
      {"not xml", "\x00\x01garbage", false, {}},
      {"empty", "", false, {}},
      {"oversized", LayoutXml(QByteArray(2 << 20, ' ')), false, {}},
      {"the old format with the toolkit's window state", LayoutXml(welcome, "1"), false, {}},
      {"values out of range are dropped",
       LayoutXml("<Panel id=\"ProgramMessagesDockPanel\" visible=\"1\" area=\"3\" extent=\"-5\" floating=\"1\" "
                 "x=\"9999999\" y=\"0\" width=\"0\" height=\"10\"/>"),
       true,
       {{TDockPanelId::Messages, true, false}}},
  };
  for (const auto &row : rows) {
    SCOPED_TRACE(row.Name);
    const auto layout = TProgramLayout::ReadFromBytes(row.Bytes);
    // A mismatch here ends the whole test and skips the later rows, so Panels is only compared for
    // rows read as expected.
    ASSERT_EQ(layout.has_value(), row.Accepted);
    if (layout) {
      EXPECT_EQ(layout->Panels, row.Panels);
    }
  }
}

// A window with every program panel, the welcome page the only document open.
struct TProgramWindow {
  // Window is declared before Site, so it is built first and Site can take it in the initializer
  // list; members are destroyed in reverse, Site before Window. Each entry of DockPanelInfos gets
  // a panel stored in Panels under its id. Document kinds go to the document area and the rest
  // dock on the right under their object name. Welcome is then docked as a tabbed document, so it
  // is the one document open.
  TProgramWindow() : Site(Window) {
    for (const TDockPanelInfo &info : DockPanelInfos) {
      auto *panel = new TDockPanel(info.Kind);
      panel->setObjectName(QString::fromLatin1(info.ObjectName));
      panel->SetCaption(QString::fromLatin1(info.Caption));
      Panels[info.Id] = panel;
      if (info.Kind == TDockPanelKind::Document)
        Site.AddDocumentPanel(panel);
      else
        Site.AddToolPanel(panel, Qt::RightDockWidgetArea, QString::fromLatin1(info.ObjectName));
    }
    Site.DockAsTabbedDoc(Panels[TDockPanelId::Welcome]);
  }

  // Reads the document area's tab texts from left to right, so tests can check both which
  // documents are open and in what order.
  QStringList DocumentCaptions() const {
    QStringList captions;
    for (int index = 0; index < Site.DocumentArea()->count(); ++index)
      captions << Site.DocumentArea()->tabText(index);
    return captions;
  }

  QMainWindow Window;
  TDockSite Site;
  TProgramPanels Panels;
};

TEST(DockSite, SavedLayoutComesBackInAnotherWindow) {
  TProgramWindow first;
  first.Site.DockAsTabbedDoc(first.Panels[TDockPanelId::Help]);
  first.Site.DockAsTabbedDoc(first.Panels[TDockPanelId::About]);
  // A panel docked again moves to the last tab.
  first.Site.DockAsTabbedDoc(first.Panels[TDockPanelId::Help]);
  const QStringList captions{"Welcome Page", "About Keldane Vantorel", "Program Help"};
  ASSERT_EQ(first.DocumentCaptions(), captions);
  ASSERT_EQ(first.Site.CurrentDocument(), first.Panels[TDockPanelId::Help]);
  // Hiding the chat's dock is the only change to tool panels. The loaded window must therefore
  // have the chat hidden while Messages, untouched since construction, still shows.
  first.Site.DockOf(first.Panels[TDockPanelId::AIChatConv])->hide();
  const TProgramLayout saved = first.Site.SaveLayout(first.Panels);

  // A fresh window starts from the constructor's arrangement, so everything checked after
  // LoadLayout has to come from the saved layout.
  TProgramWindow other;
  other.Site.LoadLayout(saved, other.Panels);
  EXPECT_EQ(other.DocumentCaptions(), captions);
  EXPECT_EQ(other.Site.CurrentDocument(), other.Panels[TDockPanelId::Help]);
  EXPECT_FALSE(other.Site.IsShowing(other.Panels[TDockPanelId::AIChatConv]));
  EXPECT_TRUE(other.Site.IsShowing(other.Panels[TDockPanelId::Messages]));
}

// An auto-hidden panel stays open as a button on its strip, slides out from it, and comes back the same way.
TEST(DockSite, AutoHiddenPanelLivesOnItsStrip) {
  TProgramWindow window;
  window.Window.show();
  TDockPanel *messages = window.Panels[TDockPanelId::Messages];
  QDockWidget *dock = window.Site.DockOf(messages);
  auto *titleBar = qobject_cast<TDockTitleBar *>(dock->titleBarWidget());
  ASSERT_NE(titleBar, nullptr);

  // The pin says what a press will do, in picture and hint.
  const QImage dockedPicture = titleBar->PinButton()->icon().pixmap(16, 16).toImage();
  EXPECT_EQ(titleBar->PinButton()->toolTip(), "Auto hide");
  // One press auto-hides the panel: it stays open but does not show until its strip button slides
  // it out.
  titleBar->PinButton()->click();
  EXPECT_EQ(titleBar->PinButton()->toolTip(), "Keep docked");
  EXPECT_NE(titleBar->PinButton()->icon().pixmap(16, 16).toImage(), dockedPicture);
  EXPECT_TRUE(window.Site.IsAutoHide(messages));
  EXPECT_TRUE(window.Site.IsOpen(messages));
  EXPECT_FALSE(window.Site.IsShowing(messages));
  // Each strip button is a QAction whose name is its panel's object name followed by
  // "StripButton".
  auto *button = window.Window.findChild<QAction *>("ProgramMessagesDockPanelStripButton");
  ASSERT_NE(button, nullptr);
  button->trigger();
  EXPECT_TRUE(window.Site.IsShowing(messages));

  // The layout is saved while the panel is slid out, and the other window must still treat the
  // panel as auto-hidden and open.
  const TProgramLayout saved = window.Site.SaveLayout(window.Panels);
  TProgramWindow other;
  other.Site.LoadLayout(saved, other.Panels);
  EXPECT_TRUE(other.Site.IsAutoHide(other.Panels[TDockPanelId::Messages]));
  EXPECT_TRUE(other.Site.IsOpen(other.Panels[TDockPanelId::Messages]));

  // Closing takes it off the strip; pinning it again docks it where it was.
  window.Site.ClosePanel(messages);
  EXPECT_FALSE(window.Site.IsOpen(messages));
  // After closing, no strip button object is left in the window, not even a hidden one.
  EXPECT_EQ(window.Window.findChild<QAction *>("ProgramMessagesDockPanelStripButton"), nullptr);
  // ShowPanel reopens the panel before the pin press, so the press acts on an open auto-hidden
  // panel. It must leave the panel docked and showing, with the docked tooltip and picture back.
  window.Site.ShowPanel(messages);
  titleBar->PinButton()->click();
  EXPECT_FALSE(window.Site.IsAutoHide(messages));
  EXPECT_TRUE(window.Site.IsShowing(messages));
  EXPECT_EQ(titleBar->PinButton()->toolTip(), "Auto hide");
  EXPECT_EQ(titleBar->PinButton()->icon().pixmap(16, 16).toImage(), dockedPicture);
}

// The strips at the window's left and right edges are columns of tabs standing on their sides, as narrow as a
// button is high; a strip at the bottom is a row of ordinary buttons.
TEST(DockSite, StripsAtTheSidesAreNarrow) {
  TProgramWindow window;
  // The window gets a size and is shown so the strips get real geometry. Messages is moved to the
  // bottom first, so auto-hiding it makes a bottom strip while the other two panels go to the
  // right strip.
  window.Window.resize(900, 600);
  window.Window.show();
  window.Window.addDockWidget(Qt::BottomDockWidgetArea, window.Site.DockOf(window.Panels[TDockPanelId::Messages]));
  for (const TDockPanelId id : {TDockPanelId::Messages, TDockPanelId::AICodGen, TDockPanelId::AIChatConv})
    window.Site.SetAutoHide(window.Panels[id], true);
  // Lets the strips lay out before their sizes are read.
  QCoreApplication::processEvents();
  // Strips are found by "AutoHideStrip" followed by the area's integer value.
  // Qt::RightDockWidgetArea is 2 and Qt::BottomDockWidgetArea is 8, giving "AutoHideStrip2" and
  // "AutoHideStrip8".
  auto *side = window.Window.findChild<QToolBar *>(QString("AutoHideStrip%1").arg(int(Qt::RightDockWidgetArea)));
  auto *bottom = window.Window.findChild<QToolBar *>(QString("AutoHideStrip%1").arg(int(Qt::BottomDockWidgetArea)));
  ASSERT_NE(side, nullptr);
  ASSERT_NE(bottom, nullptr);
  EXPECT_LE(side->width(), 40);
  // More than twice the width means, for example, over 80 pixels high when the strip is 40 pixels
  // wide.
  EXPECT_GT(side->height(), 2 * side->width()) << "the side strip's captions do not stand on their sides";
  EXPECT_LE(bottom->height(), 40);
}

// An auto-hidden panel that slid out stays out while the keys are in it or in a dialog over the window, and slides
// back in once they go elsewhere in the window.
TEST(DockSite, AutoHiddenPanelStaysOutWhileTheFocusIsInItOrItsDialog) {
  TProgramWindow window;
  window.Window.resize(900, 600);
  auto *inPanel = new QLineEdit;
  auto *inDocument = new QLineEdit;
  window.Panels[TDockPanelId::Messages]->SetContent(inPanel);
  window.Panels[TDockPanelId::Welcome]->SetContent(inDocument);
  window.Window.show();
  window.Window.activateWindow();
  // Focus only lands in an active window, so the test waits for activation before it moves focus
  // around.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window.Window));
  TDockPanel *messages = window.Panels[TDockPanelId::Messages];
  window.Site.SetAutoHide(messages, true);
  // The dialog is a child of the main window, so the site can count it as a dialog over the window
  // rather than as focus elsewhere.
  QDialog dialog(&window.Window);
  auto *inDialog = new QLineEdit(&dialog);
  dialog.setLayout(new QVBoxLayout);
  dialog.layout()->addWidget(inDialog);
  // Moves the keys to a widget and waits up to 5 seconds for it to report focus, returning false
  // if it never does. Activating its window first lets focus cross between the dialog and the main
  // window.
  const auto focus = [](QWidget *widget) {
    widget->activateWindow();
    widget->setFocus();
    return vantorel::test::WaitUntil([widget] { return widget->hasFocus(); }, 5000);
  };

  // The strip button slides the panel out before any focus moves, so each check after this tells
  // whether a focus change hid the panel.
  window.Window.findChild<QAction *>("ProgramMessagesDockPanelStripButton")->trigger();
  ASSERT_TRUE(window.Site.IsShowing(messages));
  ASSERT_TRUE(focus(inPanel));
  EXPECT_TRUE(window.Site.IsShowing(messages)) << "a click into the panel hid it";
  dialog.show();
  ASSERT_TRUE(focus(inDialog));
  EXPECT_TRUE(window.Site.IsShowing(messages)) << "the panel hid behind its dialog";
  dialog.hide();
  ASSERT_TRUE(focus(inPanel));
  EXPECT_TRUE(window.Site.IsShowing(messages));
  // Focus in the welcome document counts as elsewhere in the window. It must slide the panel back
  // in while leaving it open on its strip.
  ASSERT_TRUE(focus(inDocument));
  EXPECT_FALSE(window.Site.IsShowing(messages)) << "the panel stayed out with the keys elsewhere in the window";
  EXPECT_TRUE(window.Site.IsOpen(messages));
}

// An auto-hidden panel that is out slides back in at a press anywhere else in the window, also where no focus goes
// (a document's tab, a blank area), and at Escape in it, which hands the keys to the document; a press in it keeps
// it out. Only one is out at a time.
TEST(DockSite, AutoHiddenPanelSlidesBackAtAPressElsewhereOrEscape) {
  TProgramWindow window;
  window.Window.resize(900, 600);
  auto *inPanel = new QLineEdit;
  // A plain QWidget has no focus policy by default, so a press on it moves no focus and the site
  // must react to the press itself.
  auto *blank = new QWidget;
  window.Panels[TDockPanelId::AICodGen]->SetContent(inPanel);
  window.Panels[TDockPanelId::Welcome]->SetContent(blank);
  window.Window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window.Window));
  TDockPanel *codeGeneration = window.Panels[TDockPanelId::AICodGen];
  TDockPanel *chat = window.Panels[TDockPanelId::AIChatConv];
  // Both the code generation and the chat panels are auto-hidden, so the end of the test can check
  // that only one is out at a time.
  for (TDockPanel *panel : {codeGeneration, chat})
    window.Site.SetAutoHide(panel, true);
  QTabBar *tabs = window.Site.DocumentArea()->tabBar();

  const struct {
    const char *Name;
    std::function<void()> Act;
    bool StaysOut;
  } rows[] = {
      {"a press in the panel", [&] { QTest::mouseClick(inPanel, Qt::LeftButton); }, true},
      {"a press on a document's tab", [&] { QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center()); },
       false},
      {"a press on a blank area", [&] { QTest::mouseClick(blank, Qt::LeftButton); }, false},
      {"Escape in the panel", [&] { QTest::keyClick(inPanel, Qt::Key_Escape); }, false},
  };
  for (const auto &row : rows) {
    SCOPED_TRACE(row.Name);
    // Every row starts with the code generation panel out, so each action is judged from the same
    // state and no row depends on the one before.
    window.Site.ShowPanel(codeGeneration);
    ASSERT_TRUE(window.Site.IsShowing(codeGeneration));
    row.Act();
    EXPECT_EQ(window.Site.IsShowing(codeGeneration), row.StaysOut);
    EXPECT_TRUE(window.Site.IsOpen(codeGeneration));
  }
  // The last row pressed Escape, so focus must now be in the current document, either on its page
  // or inside it.
  EXPECT_TRUE(window.Site.DocumentArea()->currentWidget()->isAncestorOf(QApplication::focusWidget()) ||
              window.Site.DocumentArea()->currentWidget() == QApplication::focusWidget())
      << "Escape left the keys nowhere";

  // Showing the chat while code generation is out must slide code generation back in, and
  // triggering code generation's strip button must then do the same to the chat.
  window.Site.ShowPanel(codeGeneration);
  window.Site.ShowPanel(chat);
  EXPECT_TRUE(window.Site.IsShowing(chat));
  EXPECT_FALSE(window.Site.IsShowing(codeGeneration)) << "two panels out at once";
  window.Window.findChild<QAction *>("ProgramAICodGenDockPanelStripButton")->trigger();
  EXPECT_TRUE(window.Site.IsShowing(codeGeneration));
  EXPECT_FALSE(window.Site.IsShowing(chat)) << "two panels out at once";
}

// Panes larger than the room the window gives them neither grow the window nor hold the splitters back: their
// panels scroll them.
TEST(DockSite, LargePanesNeitherGrowTheWindowNorHoldTheSplitters) {
  TProgramWindow window;
  window.Window.resize(900, 600);
  window.Window.show();
  // Builds a pane whose minimum size is larger than the room it gets: 1200 by 900 and 700 by 700,
  // against a 900 by 600 window.
  const auto large = [](QSize minimum) {
    auto *pane = new QWidget;
    pane->setMinimumSize(minimum);
    return pane;
  };
  window.Panels[TDockPanelId::Help]->SetContent(large({1200, 900}));
  window.Panels[TDockPanelId::AICodGen]->SetContent(large({700, 700}));
  QDockWidget *messages = window.Site.DockOf(window.Panels[TDockPanelId::Messages]);
  window.Window.addDockWidget(Qt::BottomDockWidgetArea, messages);
  // Help holds the largest pane as a document, code generation shows on the right and Messages at
  // the bottom, so every area holds a pane too big for it.
  window.Site.DockAsTabbedDoc(window.Panels[TDockPanelId::Help]);
  window.Site.ShowPanel(window.Panels[TDockPanelId::AICodGen]);
  window.Site.ShowPanel(window.Panels[TDockPanelId::Messages]);
  QCoreApplication::processEvents();
  EXPECT_EQ(window.Window.size(), QSize(900, 600));

  // Asks for Messages to be 400 pixels high. At least 350 is accepted, leaving the splitter some
  // slack, but the large panes must not hold it back or grow the window.
  window.Window.resizeDocks({messages}, {400}, Qt::Vertical);
  QCoreApplication::processEvents();
  EXPECT_GE(messages->height(), 350) << "the messages could not be made taller";
  EXPECT_EQ(window.Window.size(), QSize(900, 600));
}

// A panel floated by its button from a window that hangs over the screen's edge lies whole on the screen.
TEST(DockSite, FloatedPanelLiesWholeOnTheScreen) {
  TProgramWindow window;
  const QRect screen = window.Window.screen()->availableGeometry();
  // The window's left edge is put 300 pixels left of the screen's right edge and it is 700 wide,
  // so about 400 pixels hang off the screen. With a 250 pixel extent, the right-docked panel's
  // corner lies past the edge, which the ASSERT confirms before floating.
  window.Window.setGeometry(screen.right() - 300, screen.top() + 50, 700, 400);
  window.Window.show();
  TDockPanel *panel = window.Panels[TDockPanelId::AICodGen];
  window.Site.ShowPanel(panel);
  window.Site.SetExtent(panel, 250);
  QDockWidget *dock = window.Site.DockOf(panel);
  QCoreApplication::processEvents();
  ASSERT_FALSE(screen.contains(dock->mapToGlobal(dock->rect().topRight()))) << "the docked panel is on the screen";

  // The title bar's float button is pressed as a user would press it, and the floating geometry
  // must then fit inside the available screen area.
  qobject_cast<TDockTitleBar *>(dock->titleBarWidget())->FloatButton()->click();
  ASSERT_TRUE(dock->isFloating());
  EXPECT_TRUE(screen.contains(dock->geometry()))
      << "floating at " << dock->geometry().x() << "," << dock->geometry().y() << " on a screen of " << screen.width();
}

// A panel floated from a window as high as the screen takes a size that fits the screen with room for its frame.
TEST(DockSite, FloatedPanelFitsTheScreen) {
  TProgramWindow window;
  const QRect screen = window.Window.screen()->availableGeometry();
  // The window fills the available screen area. Closing Messages and the chat leaves code
  // generation the whole right side, so its docked height is over three quarters of the screen.
  window.Window.setGeometry(screen);
  window.Window.show();
  for (const TDockPanelId id : {TDockPanelId::Messages, TDockPanelId::AIChatConv})
    window.Site.ClosePanel(window.Panels[id]);
  TDockPanel *panel = window.Panels[TDockPanelId::AICodGen];
  window.Site.ShowPanel(panel);
  QDockWidget *dock = window.Site.DockOf(panel);
  QCoreApplication::processEvents();
  ASSERT_GT(dock->height(), screen.height() * 3 / 4) << "the docked panel is not as high as the window";

  qobject_cast<TDockTitleBar *>(dock->titleBarWidget())->FloatButton()->click();
  ASSERT_TRUE(dock->isFloating());
  const QRect floating = dock->geometry();
  // For a screen 1080 pixels high, the floating height may be at most 810 and its top must be at
  // least 54 pixels below the screen's top.
  EXPECT_LE(floating.height(), screen.height() * 3 / 4);
  EXPECT_GE(floating.top() - screen.top(), screen.height() / 20) << "no room above it for its frame";
  EXPECT_TRUE(screen.contains(floating));
}

// A tool panel's maximize button, or a double click on its title, gives it the whole docking area: the documents
// and the other tool panels go out of the way, still open (the layout saved meanwhile is the arrangement's); the
// second press or double click, or closing it, gives the arrangement back.
TEST(DockSite, MaximizedToolPanelTakesTheWholeAreaUntilPressedAgain) {
  TProgramWindow window;
  window.Window.resize(900, 600);
  window.Window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window.Window));
  TDockPanel *messages = window.Panels[TDockPanelId::Messages];
  TDockPanel *codeGeneration = window.Panels[TDockPanelId::AICodGen];
  window.Window.addDockWidget(Qt::BottomDockWidgetArea, window.Site.DockOf(messages));
  window.Site.ShowPanel(codeGeneration);
  window.Site.SetExtent(codeGeneration, 250);
  QCoreApplication::processEvents();
  // Saved before any maximizing. Every layout saved below must equal this one, so maximizing never
  // changes what is written.
  const TProgramLayout arranged = window.Site.SaveLayout(window.Panels);
  QDockWidget *dock = window.Site.DockOf(messages);
  auto *titleBar = qobject_cast<TDockTitleBar *>(dock->titleBarWidget());
  ASSERT_NE(titleBar, nullptr);
  // The test takes the central widget's visibility as the sign that the documents are in the area.
  const auto insideArea = [&] { return window.Window.centralWidget()->isVisible(); };

  const struct {
    const char *Name;
    std::function<void()> Maximize, Restore;
  } ways[] = {
      {"the button", [&] { titleBar->MaximizeButton()->click(); }, [&] { titleBar->MaximizeButton()->click(); }},
      {"a double click on the title", [&] { QTest::mouseDClick(titleBar, Qt::LeftButton); },
       [&] { QTest::mouseDClick(titleBar, Qt::LeftButton); }},
      {"the button, then closing it", [&] { titleBar->MaximizeButton()->click(); },
       [&] {
         // Closing ends the maximized state, and ShowPanel then reopens the panel so the checks
         // below find it back in the arrangement.
         window.Site.ClosePanel(messages);
         window.Site.ShowPanel(messages);
       }},
  };
  // Each way starts from the arrangement the previous way restored, so a way that fails to restore
  // also upsets the next one.
  for (const auto &way : ways) {
    SCOPED_TRACE(way.Name);
    way.Maximize();
    QCoreApplication::processEvents();
    EXPECT_TRUE(window.Site.IsMaximized(messages));
    EXPECT_EQ(titleBar->MaximizeButton()->toolTip(), "Restore");
    EXPECT_FALSE(insideArea()) << "the documents stay in the way";
    EXPECT_FALSE(window.Site.IsShowing(codeGeneration));
    EXPECT_TRUE(window.Site.IsOpen(codeGeneration)) << "set aside is not closed";
    // Taller than half the window and not floating: the panel grows in place inside the docking
    // area instead of leaving it.
    EXPECT_GT(dock->height(), window.Window.height() / 2);
    EXPECT_FALSE(dock->isFloating());
    EXPECT_EQ(window.Site.SaveLayout(window.Panels).Panels, arranged.Panels);

    way.Restore();
    QCoreApplication::processEvents();
    EXPECT_FALSE(window.Site.IsMaximized(messages));
    EXPECT_EQ(titleBar->MaximizeButton()->toolTip(), "Maximize");
    EXPECT_TRUE(insideArea());
    EXPECT_TRUE(window.Site.IsShowing(codeGeneration));
    EXPECT_EQ(window.Site.SaveLayout(window.Panels).Panels, arranged.Panels);
  }
}

// A document maximized by the documents' button keeps its tab group and sets the tool panels aside; a double click
// on its tab, or showing a tool panel, gives them back.
TEST(DockSite, MaximizedDocumentSetsTheToolPanelsAside) {
  TProgramWindow window;
  window.Window.resize(900, 600);
  window.Window.show();
  TDockPanel *help = window.Panels[TDockPanelId::Help];
  TDockPanel *messages = window.Panels[TDockPanelId::Messages];
  window.Site.DockAsTabbedDoc(help);
  // The documents' maximize button is a QToolButton found by its object name in the window.
  auto *button = window.Window.findChild<QToolButton *>("MaximizeDocumentButton");
  ASSERT_NE(button, nullptr);
  QTabBar *tabs = window.Site.DocumentArea()->tabBar();

  const struct {
    const char *Name;
    std::function<void()> Restore;
  } ways[] = {
      {"a double click on its tab",
       [&] { QTest::mouseDClick(tabs, Qt::LeftButton, {}, tabs->tabRect(tabs->currentIndex()).center()); }},
      {"the button again", [&] { button->click(); }},
      {"a tool panel shown", [&] { window.Site.ShowPanel(messages); }},
  };
  for (const auto &way : ways) {
    SCOPED_TRACE(way.Name);
    // Each way starts by maximizing Help, which is current after DockAsTabbedDoc. Both document
    // tabs must stay while Messages is set aside but kept open.
    button->click();
    EXPECT_TRUE(window.Site.IsMaximized(help));
    EXPECT_EQ(button->toolTip(), "Restore");
    EXPECT_FALSE(window.Site.IsShowing(messages));
    EXPECT_TRUE(window.Site.IsOpen(messages));
    EXPECT_EQ(window.DocumentCaptions(), (QStringList{"Welcome Page", "Program Help"}));
    way.Restore();
    EXPECT_FALSE(window.Site.IsMaximized(help));
    EXPECT_TRUE(window.Site.IsShowing(messages));
    EXPECT_EQ(window.Site.CurrentDocument(), help);
  }

  // A document that cannot be maximized (a project's own panels) offers neither way.
  TDockPanel *welcome = window.Panels[TDockPanelId::Welcome];
  // Welcome is made unmaximizable and then docked, so it becomes the current document. The button
  // must hide, and a double click on its tab must neither maximize it nor set Messages aside.
  welcome->SetMaximizable(false);
  window.Site.DockAsTabbedDoc(welcome);
  EXPECT_FALSE(button->isVisible());
  QTest::mouseDClick(tabs, Qt::LeftButton, {}, tabs->tabRect(tabs->currentIndex()).center());
  EXPECT_FALSE(window.Site.IsMaximized(welcome));
  EXPECT_TRUE(window.Site.IsShowing(messages));
}

// Places from the file are held to the window and its screens.
TEST(DockSite, HostilePlacesStayInsideTheWindow) {
  TProgramWindow window;
  window.Window.resize(800, 600);
  window.Window.show();
  TProgramLayout layout;
  // Messages asks for a 99999 pixel extent at the bottom, and code generation asks to float at
  // -90000,-90000, far from any screen. The checks need the extent cut below the window's height
  // and the floating panel docked on the left instead.
  layout.Panels = {
      {TDockPanelId::Messages, true, false, false, Qt::BottomDockWidgetArea, 99999},
      {TDockPanelId::AICodGen, true, false, false, Qt::LeftDockWidgetArea, 10, true, QRect(-90000, -90000, 400, 300)}};
  window.Site.LoadLayout(layout, window.Panels);
  QDockWidget *messages = window.Site.DockOf(window.Panels[TDockPanelId::Messages]);
  QDockWidget *codeGeneration = window.Site.DockOf(window.Panels[TDockPanelId::AICodGen]);
  EXPECT_EQ(window.Window.dockWidgetArea(messages), Qt::BottomDockWidgetArea);
  EXPECT_LT(messages->height(), window.Window.height());
  EXPECT_EQ(window.Window.dockWidgetArea(codeGeneration), Qt::LeftDockWidgetArea);
  EXPECT_FALSE(codeGeneration->isFloating()) << "a floating window off every screen comes back docked";
}

TEST(DockSite, ClosingAsksThePanelFirst) {
  TProgramWindow window;
  TDockPanel *help = window.Panels[TDockPanelId::Help];
  window.Site.DockAsTabbedDoc(help);
  bool allow = false;
  int closed = 0;
  // The close query refuses while allow is false. A refused close must neither remove the tab nor
  // call OnClose, so closed counts only the second, allowed close.
  help->OnCloseQuery = [&] { return allow; };
  help->OnClose = [&] { ++closed; };
  EXPECT_FALSE(window.Site.ClosePanel(help));
  EXPECT_TRUE(window.DocumentCaptions().contains("Program Help"));
  allow = true;
  EXPECT_TRUE(window.Site.ClosePanel(help));
  EXPECT_FALSE(window.DocumentCaptions().contains("Program Help"));
  EXPECT_EQ(closed, 1);
}

} // namespace
