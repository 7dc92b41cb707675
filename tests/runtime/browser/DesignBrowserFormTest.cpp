// The form for the IDE's own pages in the real engine (offscreen): its page object, the replies that settle
// its calls, dropped files and clicks.
#include "BrowserTestEnvironment.h"
#include "runtime/host/DesignBrowserFormInterface.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QJsonArray>
#include <QKeyEvent>
#include <QWheelEvent>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

using namespace vantorel;

namespace {

// On load the page makes two calls and awaits both settlements. It then posts id 9 itself with the
// quoted, backslashed uuid in hostile and waits for a message carrying that uuid back. Next it
// dispatches cancelable drop and dragover events and records whether each was default-prevented.
// It sends everything as one results message.
const char *CallsPage = R"HTML(<!doctype html><html><body><script>
const hostile = 'a", "success": false, "uuid": "b\\';
function heard(uuid) {
  return new Promise(function (resolve) {
    window.chrome.webview.addEventListener('message', function (e) { if (e.data.uuid === uuid) resolve(e.data.result); });
  });
}
function dropped(type) {
  const event = new DragEvent(type, {cancelable: true, bubbles: true});
  document.body.dispatchEvent(event);
  return event.defaultPrevented;
}
window.addEventListener('load', async function () {
  const r = {members: Object.keys(vkr), href: location.href};
  const settled = function (p) { return p.then(function (v) { return 'resolved ' + v; }, function (e) { return 'rejected ' + e; }); };
  r.replies = await Promise.all([settled(vkr.call(7, {n: 1})), settled(vkr.call(8, {n: 2}))]);
  const echo = heard(hostile);
  window.chrome.webview.postMessage({id: 9, uuid: hostile, data: {}});
  r.hostile = await echo;
  r.dropPrevented = dropped('drop');
  r.dragOverPrevented = dropped('dragover');
  window.chrome.webview.postMessage({results: r});
});
</script></body></html>)HTML";

class DesignBrowserFormTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(test::BrowserModuleError().isEmpty()) << test::BrowserModuleError().toStdString();
    Pane = std::make_unique<QWidget>();
    // Without a focus policy the pane could not take the focus, which the click test expects it to
    // get.
    Pane->setFocusPolicy(Qt::StrongFocus);
    // The form sits on an inner panel so that a focused pane is distinguishable from a focused
    // form.
    auto *panel = new QWidget(Pane.get());
    Form = test::PreparedBrowserModule().CreateDesignBrowserForm(panel);
    ASSERT_NE(Form, nullptr);
    Pane->resize(800, 600);
    Pane->show();
  }

  // Deletes the pane and every widget below it before the temporary folder is removed.
  void TearDown() override { Pane.reset(); }

  void Open(const QByteArray &page) {
    // The name holds a space and '#', which an address reads as syntax; Open hands the plain path
    // over as the start page.
    test::WriteAll(Dir.path() + "/chat page #1.html", page);
    Form->SetStartPageURL(Dir.path() + "/chat page #1.html");
    Form->InitializeBrowser();
  }

  QTemporaryDir Dir;
  std::unique_ptr<QWidget> Pane;
  IDesignBrowserForm *Form = nullptr;
};

TEST_F(DesignBrowserFormTest, RepliesSettleTheirOwnCallsInAnyOrder) {
  QList<QJsonObject> calls;
  QJsonObject results;
  Form->SetOnWebMessageReceived([&](const QString &json) {
    const QJsonObject message = QJsonDocument::fromJson(json.toUtf8()).object();
    if (message.contains("results"))
      results = message.value("results").toObject();
    else if (message.value("id").toInt() == 9)
      Form->PostReply(message.value("uuid").toString(), true, "\"echo\"");
    else if ((calls << message).size() == 2) {
      Form->PostReply(calls[1].value("uuid").toString(), true, "\"two\"");
      Form->PostReply(calls[0].value("uuid").toString(), false, "\"one failed\"");
    }
  });
  Open(CallsPage);
  ASSERT_TRUE(test::WaitUntil([&] { return !results.isEmpty(); }, 30000)) << "the page never reported";

  // A version-4 uuid: the third group starts with 4 and the fourth with 8, 9, a or b.
  const QRegularExpression uuid("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");
  ASSERT_EQ(calls.size(), 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(calls[i].value("id").toInt(), 7 + i);
    EXPECT_TRUE(uuid.match(calls[i].value("uuid").toString()).hasMatch())
        << calls[i].value("uuid").toString().toStdString();
    EXPECT_EQ(calls[i].value("data").toObject().value("n").toInt(), 1 + i);
  }
  EXPECT_NE(calls[0].value("uuid"), calls[1].value("uuid"));
  // Promise.all keeps the calls' order, so "rejected one failed" comes first although its reply
  // was posted second.
  EXPECT_EQ(results.value("replies").toArray(), (QJsonArray{"rejected one failed", "resolved two"}));
  EXPECT_EQ(results.value("hostile").toString(), "echo") << "a correlation id that holds quotes";
  EXPECT_EQ(results.value("members").toArray(), QJsonArray{"call"}) << "no bridge";
  // A page opened from a plain path still loads from a file address.
  EXPECT_TRUE(results.value("href").toString().startsWith("file:///")) << "no files served by the form";
  EXPECT_TRUE(results.value("dropPrevented").toBool());
  EXPECT_TRUE(results.value("dragOverPrevented").toBool());
}

// Without a handler of the host's, a click in the page gives the focus to the pane around the form's panel.
TEST_F(DesignBrowserFormTest, AClickFocusesThePane) {
  auto *elsewhere = new QLineEdit(Pane.get());
  elsewhere->show();
  // The line edit is given the focus so that a later focus on the pane can only have come from the
  // click.
  elsewhere->setFocus(); // the window's focus, whether or not the offscreen window is active
  ASSERT_EQ(Pane->focusWidget(), elsewhere);
  Open("<!doctype html><html><body><script>"
       "window.addEventListener('load', function () { document.body.click(); });</script></body></html>");
  EXPECT_TRUE(test::WaitUntil([&] { return Pane->focusWidget() == Pane.get(); }, 30000));
}

// An IDE page keeps its size: Ctrl with the wheel, which zooms any other page of this engine, and Ctrl with the zoom
// keys leave it at 1.0. Its developer tools open by their keys only when the form allows debugging.
TEST_F(DesignBrowserFormTest, TheZoomStaysAndDeveloperToolsOpenOnlyWhenAllowed) {
  bool loaded = false;
  Form->SetOnWebMessageReceived([&](const QString &json) { loaded = loaded || json.contains("loaded"); });
  Open("<!doctype html><html><body style='height:2000px'><script>"
       "window.addEventListener('load', function () { window.chrome.webview.postMessage('loaded'); });"
       "</script></body></html>");
  ASSERT_TRUE(test::WaitUntil([&] { return loaded; }, 30000)) << "the page never loaded";
  // Both the panel and the form are sized to the pane so the engine's view has a real area to take
  // input in.
  Form->AsWidget()->parentWidget()->resize(Pane->size());
  Form->AsWidget()->resize(Pane->size());
  QWidget *browser = nullptr; // the engine's view, and the widget inside it that takes its input
  QWidget *input = nullptr;
  // The last visible leaf widget taller than 4 pixels is taken as the input widget, and any
  // QWebEngineView child is taken as the view.
  for (QWidget *child : Pane->findChildren<QWidget *>()) {
    if (child->inherits("QWebEngineView"))
      browser = child;
    if (child->findChildren<QWidget *>().isEmpty() && child->isVisible() && child->height() > 4)
      input = child;
  }
  ASSERT_NE(browser, nullptr);
  ASSERT_NE(input, nullptr);
  const auto zoom = [&] { return browser->property("zoomFactor").toDouble(); };
  // Developer tools count as shown when any visible top-level window is a QWebEngineView.
  const auto devToolsShown = [] {
    for (QWidget *window : QApplication::topLevelWidgets())
      if (window->inherits("QWebEngineView") && window->isVisible())
        return true;
    return false;
  };

  // Three rounds, each of Ctrl with one wheel notch up (120) and Ctrl with plus, equal and minus
  // pressed and released.
  for (int i = 0; i < 3; ++i) {
    QWheelEvent wheel(QPointF(10, 10), input->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::ControlModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(input, &wheel);
    for (const Qt::Key key : {Qt::Key_Plus, Qt::Key_Equal, Qt::Key_Minus}) {
      QKeyEvent press(QEvent::KeyPress, key, Qt::ControlModifier);
      QCoreApplication::sendEvent(input, &press);
      QKeyEvent release(QEvent::KeyRelease, key, Qt::ControlModifier);
      QCoreApplication::sendEvent(input, &release);
    }
  }
  // Waiting the full two seconds for a change and getting none proves the zoom stayed at 1.0
  // throughout.
  EXPECT_FALSE(test::WaitUntil([&] { return zoom() != 1.0; }, 2000)) << "the page zoomed to " << zoom();

  const auto pressF12 = [&] {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_F12, Qt::NoModifier);
    QCoreApplication::sendEvent(input, &press);
  };
  // Debugging is off by default, so the first F12 must open nothing.
  EXPECT_FALSE(Form->AllowDebug());
  pressF12();
  // Checked right after the key, with no wait.
  EXPECT_FALSE(devToolsShown()) << "developer tools without leave";
  Form->SetAllowDebug(true);
  pressF12();
  // With debugging allowed, the same F12 must bring up a visible developer-tools window.
  EXPECT_TRUE(devToolsShown()) << "F12 opened no developer tools";
}

} // namespace
