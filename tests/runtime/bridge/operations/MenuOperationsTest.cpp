/*
 * Exercises the bridge's main-menu and tray-menu operations by sending JSON item lists through
 * SetItems and UpdateItem, then reading the resulting Qt menu back as text with Describe. The
 * fixture owns a real QMenuBar, a fake window and host, and a list that the click callback fills
 * with item IDs. The tests pin down several rules. IDs and captions are coerced from loose JSON
 * types. A filled menu only takes new items after it has been emptied with "[]". Any malformed
 * item fails the whole call and leaves the menu empty. An image is counted only when it actually
 * loads.
 */
#include "runtime/bridge/BridgeFakes.h"
#include "runtime/bridge/operations/BridgeMainMenuOperations.h"
#include "runtime/bridge/operations/BridgeTrayMenuOperations.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QBuffer>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>

using namespace vantorel;
using namespace vantorel::test;

namespace {

// Encodes a real 4x4 PNG in memory, so the archive and the temporary files hold images that load.
QByteArray PngBytes() {
  QImage image(4, 4, QImage::Format_ARGB32);
  image.fill(Qt::red);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

// The menu as text: "caption#id" with "-" for a disabled item, "*" for one with an image, children in brackets.
QString Describe(const QList<QAction *> &actions) {
  QStringList items;
  for (const QAction *action : actions) {
    // data() holds the numeric ID the operations stored. An action without one prints as 0, which
    // is how the coerced IDs show in the expectations.
    QString item = action->text() + '#' + QString::number(action->data().toInt());
    if (!action->isEnabled())
      item += '-';
    if (!action->icon().isNull())
      item += '*';
    // The recursion means a submenu with no items still prints its brackets, as in "Recent#3[]".
    if (const QMenu *submenu = action->menu())
      item += '[' + Describe(submenu->actions()) + ']';
    items << item;
  }
  return items.join(' ');
}

class MenuOperationsTest : public ::testing::Test {
protected:
  // The items travel as JSON text inside the request, which is the shape the page sends.
  TBridgeReply Set(const char *items) { return MainMenu.SetItems(QJsonObject{{"items", items}}); }
  QString Menu() const { return Describe(Bar.actions()); }

  QMenuBar Bar;
  TFakeBridgeWindow Window;
  TFakeBridgeHost Host;
  QList<int> Clicks;
  // Declared after the objects it refers to, so those are built before it and destroyed after it.
  TBridgeMainMenuOperations MainMenu{&Bar, Window, Host, [this](int id) { Clicks << id; }};
};

TEST_F(MenuOperationsTest, BuildsNestedItemsAndOnlyLeavesReportClicks) {
  // The coercions, read from the expectation below: "007" becomes 7, "quit" and 7.5 become 0, the
  // number 12 becomes the caption "12", "FALSE" and 0 disable an item, and 2 enables one.
  EXPECT_EQ(Set(R"([{"caption": "File", "id": 1, "items": [
                      {"caption": "Open", "id": "007"},
                      {"caption": "Recent", "id": 3, "items": []},
                      {"caption": "Quit", "id": "quit", "enabled": "FALSE"}]},
                    {"caption": 12, "id": 7.5, "enabled": 0},
                    {"caption": "Help", "id": -3, "enabled": 2}])"),
            True);
  EXPECT_EQ(Menu(), "File#1[Open#7 Recent#3[] Quit#0-] 12#0- Help#-3");
  EXPECT_EQ(Window.MenuBar, &Bar);
  // Only leaves report clicks. Open reports 7 and Help reports -3, while the empty submenu Recent
  // and the File entry report nothing, so Clicks ends as {7, -3}.
  const QList<QAction *> file = Bar.actions().first()->menu()->actions();
  file[0]->trigger();
  file[1]->trigger(); // an empty submenu does nothing
  Bar.actions().first()->trigger();
  Bar.actions().last()->trigger();
  EXPECT_EQ(Clicks, (QList<int>{7, -3}));
}

TEST_F(MenuOperationsTest, AFilledMenuIsReplacedOnlyAfterEmptyingIt) {
  // While a menu is filled, SetItems still answers true but keeps the old items. Only "[]" clears
  // them and lets the next list in.
  ASSERT_EQ(Set(R"([{"caption": "Old", "id": 1}])"), True);
  EXPECT_EQ(Set(R"([{"caption": "New", "id": 2}])"), True);
  EXPECT_EQ(Menu(), "Old#1");
  EXPECT_EQ(Set(R"([{"caption": "Broken"}])"), True); // not even read while filled
  EXPECT_EQ(Set("[]"), True);
  EXPECT_EQ(Menu(), "");
  EXPECT_EQ(Set(R"([{"caption": "New", "id": 2}])"), True);
  EXPECT_EQ(Menu(), "New#2");
}

// Each case first empties the menu. Problems with the list itself give "Wrong menu items JSON",
// and problems inside an item give "Wrong menu item JSON". A valid first item does not survive a
// bad later one, and neither does a bad nested child.
TEST_F(MenuOperationsTest, EveryMalformedItemGivesOneFailureAndAnEmptyMenu) {
  const TBridgeReply wrongItems = TBridgeReply::Failure("Wrong menu items JSON");
  const TBridgeReply wrongItem = TBridgeReply::Failure("Wrong menu item JSON");
  struct Case {
    QJsonValue Items;
    TBridgeReply Expected;
  };
  const Case cases[] = {
      {"{}", wrongItems},
      {"not json", wrongItems},
      {"[1, 2", wrongItems},
      {QJsonArray{QJsonObject{{"caption", "A"}, {"id", 1}}}, wrongItems}, // the array itself, not its text
      {QJsonObject{}, wrongItems},
      {"[1]", wrongItem},
      {"[null]", wrongItem},
      {R"([{"id": 1}])", wrongItem},
      {R"([{"caption": "A"}])", wrongItem},
      {R"([{"caption": "A", "id": {}}])", wrongItem},
      {R"([{"caption": "A", "id": 1}, {"caption": "B", "id": 2, "items": [{"caption": "C"}]}])", wrongItem},
      {R"([{"caption": "A", "id": 1, "items": "x"}])", wrongItem},
      {R"([{"caption": "A", "id": 1, "items": {}}])", wrongItem},
      {R"([{"caption": "A", "id": 1, "enabled": "maybe"}])", wrongItem},
      {R"([{"caption": "A", "id": 1, "enabled": ""}])", wrongItem},
      {R"([{"caption": "A", "id": 1, "enabled": []}])", wrongItem},
  };
  for (const Case &c : cases) {
    Set("[]");
    // Wrapping the value in an array lets any JSON type, even a bare string, print as JSON in the
    // failure message.
    EXPECT_EQ(MainMenu.SetItems(QJsonObject{{"items", c.Items}}), c.Expected)
        << QJsonDocument(QJsonArray{c.Items}).toJson(QJsonDocument::Compact).toStdString();
    EXPECT_EQ(Menu(), "");
  }
}

// An absent or empty "items" fails before the menu bar is attached to the window. The first
// accepted call is what sets Window.MenuBar.
TEST_F(MenuOperationsTest, MissingItemsChangeNothingNotEvenTheWindow) {
  EXPECT_EQ(MainMenu.SetItems({}), TBridgeReply::Failure("Missing menu items"));
  EXPECT_EQ(MainMenu.SetItems(QJsonObject{{"items", ""}}), TBridgeReply::Failure("Missing menu items"));
  EXPECT_EQ(Window.MenuBar, nullptr);
  EXPECT_EQ(Set("[]"), True);
  EXPECT_EQ(Window.MenuBar, &Bar);
}

// The rows run in order on one menu, so each expected menu carries the changes of the rows before
// it. ID 5 updates the nested B rather than D, which shows a depth-first search. An unknown ID and
// a request without changes both answer true and leave everything as it is. An empty caption keeps
// the old text, the string "0" disables an item, and a bad "enabled" value fails before anything
// changes.
TEST_F(MenuOperationsTest, UpdateFindsTheFirstItemDepthFirst) {
  EXPECT_EQ(MainMenu.UpdateItem(Data(R"({"id": 1})")), TBridgeReply::Failure("No menu items"));
  ASSERT_EQ(Set(R"([{"caption": "A", "id": 1, "items": [{"caption": "B", "id": 5}, {"caption": "C", "id": 6}]},
                    {"caption": "D", "id": 5}])"),
            True);
  struct Case {
    const char *Data;
    TBridgeReply Expected;
    const char *Menu;
  };
  const Case cases[] = {
      {R"({})", TBridgeReply::Failure("Missing item ID"), "A#1[B#5 C#6] D#5"},
      {R"({"id": "-1", "caption": "X"})", TBridgeReply::Failure("Wrong item ID"), "A#1[B#5 C#6] D#5"},
      {R"({"id": "abc"})", TBridgeReply::Failure("Wrong item ID"), "A#1[B#5 C#6] D#5"},
      {R"({"id": 5, "caption": "X", "enabled": "perhaps"})", TBridgeReply::Failure("Wrong menu item JSON"),
       "A#1[B#5 C#6] D#5"},
      {R"({"id": 5})", True, "A#1[B#5 C#6] D#5"},
      {R"({"id": 99, "caption": "X"})", True, "A#1[B#5 C#6] D#5"},
      {R"({"id": 5, "caption": "X", "enabled": false})", True, "A#1[X#5- C#6] D#5"},
      {R"({"id": "6", "caption": "", "enabled": "0"})", True, "A#1[X#5- C#6-] D#5"},
      {R"({"id": 1, "enabled": true, "caption": "Top"})", True, "Top#1[X#5- C#6-] D#5"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(MainMenu.UpdateItem(Data(c.Data)), c.Expected) << c.Data;
    EXPECT_EQ(Menu(), c.Menu) << c.Data;
  }
}

// An image path is looked up in the host archive when the host has one, and otherwise read as a
// file. A missing name and a file that is not a PNG give no icon and are not counted. So the count
// goes 2, then 3 after the update, then back to 0 once the menu is cleared.
TEST_F(MenuOperationsTest, ImagesComeFromTheArchiveOrFilesAndOnlyFoundOnesAreNumbered) {
  QTemporaryDir dir;
  const QString file = dir.path() + "/icon.png";
  WriteAll(file, PngBytes());
  WriteAll(dir.path() + "/broken.png", "not an image");
  Host.HasArchive = true;
  Host.Archive.Add("app/img/open.png", PngBytes());
  const QString items = QString(R"([{"caption": "A", "id": 1, "image": "app/img/open.png"},
                                    {"caption": "B", "id": 2, "image": "nowhere.png"},
                                    {"caption": "C", "id": 3, "image": "%1/broken.png"},
                                    {"caption": "D", "id": 4, "image": "%2"}])")
                            .arg(dir.path(), file);
  ASSERT_EQ(MainMenu.SetItems(QJsonObject{{"items", items}}), True);
  EXPECT_EQ(Menu(), "A#1* B#2 C#3 D#4*");
  EXPECT_EQ(MainMenu.Menu().ImageCount(), 2);
  EXPECT_EQ(MainMenu.UpdateItem(QJsonObject{{"id", 2}, {"image", file}}), True);
  EXPECT_EQ(MainMenu.Menu().ImageCount(), 3);
  EXPECT_EQ(Menu(), "A#1* B#2* C#3 D#4*");
  Set("[]");
  EXPECT_EQ(MainMenu.Menu().ImageCount(), 0);
}

// Showing the icon twice still answers true. The tray popup is built, clicked, updated and emptied
// on failure just as the main menu is.
TEST(TrayMenuOperations, IconShowsAndHidesAndTheMenuBuildsLikeTheMainMenu) {
  QMenu popup;
  TFakeTrayIcon icon;
  TFakeBridgeHost host;
  QList<int> clicks;
  TBridgeTrayMenuOperations tray(&popup, icon, host, [&clicks](int id) { clicks << id; });
  EXPECT_EQ(tray.ShowIcon({}), True);
  EXPECT_EQ(tray.ShowIcon({}), True);
  EXPECT_TRUE(icon.IsVisible);
  EXPECT_EQ(tray.HideIcon({}), True);
  EXPECT_FALSE(icon.IsVisible);
  EXPECT_EQ(tray.SetItems(Data(R"({"items": "[{\"caption\": \"Show\", \"id\": 4}]"})")), True);
  EXPECT_EQ(Describe(popup.actions()), "Show#4");
  popup.actions().first()->trigger();
  EXPECT_EQ(clicks, QList<int>{4});
  EXPECT_EQ(tray.UpdateItem(Data(R"({"id": 4, "caption": "Open"})")), True);
  EXPECT_EQ(Describe(popup.actions()), "Open#4");
  EXPECT_EQ(tray.SetItems(Data(R"({"items": "{}"})")), TBridgeReply::Failure("Wrong menu items JSON"));
  EXPECT_TRUE(popup.actions().isEmpty());
}

} // namespace
