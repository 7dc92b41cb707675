// A browser form that serves a folder and no archive, as the IDE's panes and previews use it, in the real engine
// (offscreen): its history and the address notices a tool bar follows, pages named by plain paths, and a folder
// changed while pages are shown.
#include "BrowserTestEnvironment.h"
#include "runtime/host/BrowserFormInterface.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

using namespace vantorel;

namespace {

class FolderBrowserFormTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(test::BrowserModuleError().isEmpty()) << test::BrowserModuleError().toStdString();
    Host = std::make_unique<QWidget>();
    Form = test::PreparedBrowserModule().CreateBrowserForm(Host.get());
    ASSERT_NE(Form, nullptr);
    TBrowserFormProperties &properties = Form->Properties();
    properties.HandleRequests = true;
    properties.AppDirPath = Dir.path() + '/';
    Form->SetOnAddressChanged([this](const QString &address) { Notices << address; });
    Form->SetOnNavigationCompleted([this](bool) { ++Loads; });
    Host->resize(800, 600);
    Host->show();
  }

  void TearDown() override { Host.reset(); }

  void Page(const QString &name, const QByteArray &body, const QString &folder = {}) {
    test::WriteAll((folder.isEmpty() ? Dir.path() : folder) + '/' + name,
                   "<!doctype html><html><head><meta charset=\"utf-8\"></head><body>" + body + "</body></html>");
  }

  bool Titled(const QString &title) {
    return test::WaitUntil([&] { return Form->DocumentTitle() == title; }, 30000);
  }

  // Waits until the last notice names the address and the history is as expected.
  bool Shows(const QString &address, bool back, bool forward) {
    return test::WaitUntil(
        [&] {
          return !Notices.isEmpty() && Notices.last() == address && Form->Address() == address &&
                 Form->CanGoBack() == back && Form->CanGoForward() == forward;
        },
        30000);
  }

  std::string State() const {
    return QStringLiteral("notices %1; address %2, back %3, forward %4")
        .arg(Notices.join(", "), Form->Address())
        .arg(Form->CanGoBack())
        .arg(Form->CanGoForward())
        .toStdString();
  }

  QTemporaryDir Dir;
  std::unique_ptr<QWidget> Host;
  IBrowserForm *Form = nullptr;
  QStringList Notices;
  int Loads = 0;
};

TEST_F(FolderBrowserFormTest, HistoryAndAddressNoticesFollowEveryStep) {
  Page("a.html", "a");
  Page("b.html", "b");
  EXPECT_FALSE(Form->CanGoBack()) << "no browser yet";
  Form->GoBack(); // nothing to go back to, and nothing breaks
  Form->Properties().StartPageURL = "file:///a.html";
  Form->InitializeBrowser();
  ASSERT_TRUE(Shows("file:///a.html", false, false)) << State();
  Form->Navigate("file:///b.html");
  ASSERT_TRUE(Shows("file:///b.html", true, false)) << State();
  Form->GoBack();
  ASSERT_TRUE(Shows("file:///a.html", false, true)) << State();
  Form->GoForward();
  ASSERT_TRUE(Shows("file:///b.html", true, false)) << State();
  Form->GoBack();
  ASSERT_TRUE(Shows("file:///a.html", false, true)) << State();
  const int loadsBefore = Loads;
  Form->Navigate("file:///b.html");
  ASSERT_TRUE(Shows("file:///b.html", true, false)) << "a new step drops what lay ahead: " << State();

  // The page changes its own address: no load, but the tool bar hears of it.
  ASSERT_TRUE(test::WaitUntil([&] { return Loads > loadsBefore; }, 30000));
  const int loads = Loads;
  Form->ExecuteScript("history.pushState(null, '', '#part');");
  ASSERT_TRUE(Shows("file:///b.html#part", true, false)) << State();
  EXPECT_EQ(Loads, loads);
}

// The IDE's own pages are given as paths; a folder or file name may hold what an address reads as its syntax.
TEST_F(FolderBrowserFormTest, OpensPagesNamedByPlainPaths) {
  const QString folder = Dir.path() + "/my #1 app?/100% done";
  Page("page #2 .html", "<script src=\"title%2050%25.js\"></script>", folder);
  test::WriteAll(folder + "/title 50%.js", "document.title = 'found';");
  for (const bool served : {true, false}) {
    SCOPED_TRACE(served ? "served by the form" : "read by the engine");
    Host = std::make_unique<QWidget>();
    Form = test::PreparedBrowserModule().CreateBrowserForm(Host.get());
    ASSERT_NE(Form, nullptr);
    Form->Properties().HandleRequests = served;
    Form->Properties().StartPageURL = folder + "/page #2 .html";
    Form->InitializeBrowser();
    EXPECT_TRUE(Titled("found")) << Form->Address().toStdString();
  }
}

// A preview whose index page moved to another folder serves the new folder at once, subresources included.
TEST_F(FolderBrowserFormTest, ServesFromTheFolderOfTheMoment) {
  QTemporaryDir other;
  const QByteArray page = "<script>fetch('data.txt').then(r => r.text()).then(t => document.title = t);</script>";
  Page("index.html", page);
  test::WriteAll(Dir.path() + "/data.txt", "first");
  Page("index.html", page, other.path());
  test::WriteAll(other.path() + "/data.txt", "second");
  Form->Properties().StartPageURL = "file:///index.html";
  Form->InitializeBrowser();
  ASSERT_TRUE(Titled("first"));
  Form->Properties().AppDirPath = other.path() + '/';
  Form->Navigate("file:///index.html");
  EXPECT_TRUE(Titled("second"));
}

} // namespace
