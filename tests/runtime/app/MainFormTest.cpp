/*
 * Tests the main window of a compiled app against a fake browser form, so window settings, the
 * start page, the caption and the close handshake are checked without a browser engine. Each test
 * calls Open, which writes a minimal compiled app into a temporary directory, loads it through the
 * loader with fake start-up services and builds the window, whose browser-form factory hands out a
 * TFakeBrowserForm kept in Browser. Tests then drive the fake through its callbacks (title
 * changes, web messages) and read back what the window did to it: its properties, the scripts it
 * ran and the replies it posted. Open may run many times in one test, replacing the previous
 * window and loader each time.
 */
#include "CompiledApp.h"
#include "FakeStartupServices.h"
#include "runtime/bridge/BrowserExternalModule.h"
#include "runtime/host/FakeBrowserForm.h"
#include "runtime/app/ExeZipLoader.h"
#include "runtime/app/MainForm.h"
#include "runtime/host/AppFileResolver.h"
#include "ui/FormBorder.h"
#include "shared/archive/AppArchiveNames.h"
#include "support/TestSupport.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <QApplication>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace vantorel;
using namespace vantorel::test;
using runtime::TExeZipLoader;
using runtime::TMainForm;

namespace {

class MainFormTest : public ::testing::Test {
protected:
  // Points the user's data directory at a per-test temporary directory, so nothing the app stores
  // there outlives the test or meets another test's data.
  void SetUp() override { qputenv("XDG_DATA_HOME", DataHome.path().toLocal8Bit()); }
  // The window is destroyed while XDG_DATA_HOME still names the temporary directory; unsetting it
  // first would let teardown reach the real one.
  void TearDown() override {
    Form.reset();
    qunsetenv("XDG_DATA_HOME");
  }

  // Starts a compiled app as far as its main window, with a browser form that has no browser.
  TMainForm &Open(const std::function<void(TCompiledApp &)> &change = {}, const QStringList &arguments = {},
                  bool withBrowserForm = true) {
    // The app before ends first: it would still hold the app's lock, and its window its loader.
    Form.reset();
    Loader.reset();
    // Every test starts from the same minimal app under AppID; the optional change edits its
    // settings or members before it is written.
    TCompiledApp app = TCompiledApp::Minimal(AppID, LoadableModule());
    if (change)
      change(app);
    // The app is written to the same file path on each call, so a later Open overwrites the
    // previous archive; arguments become the app's command line.
    Loader = std::make_unique<TExeZipLoader>(Services, TExeZipLoader::TTarget{true},
                                             app.Write(Dir.filePath(QStringLiteral("App_Win64.exe"))), arguments);
    Loader->LoadExeZip();
    // With withBrowserForm false the factory yields nullptr, and the window has to cope with
    // having no browser form at all.
    Form = std::make_unique<TMainForm>(*Loader, [this, withBrowserForm](QWidget *parent) -> IBrowserForm * {
      if (!withBrowserForm)
        return nullptr;
      // Browser is a QPointer, so it turns null once the window deletes the fake, which
      // ClosesWhenThePageClosesTheApp checks.
      Browser = new TFakeBrowserForm;
      // Parenting to the widget the window passes in makes the window, not the test, the owner of
      // the fake.
      Browser->setParent(parent);
      return Browser;
    });
    return *Form;
  }

  // StartPage gives this same id as the first argument; an argument list that begins with another
  // id keeps the index page.
  const QString AppID = QStringLiteral("com.example.window");
  QTemporaryDir Dir;
  QTemporaryDir DataHome;
  TFakeStartupServices Services;
  std::unique_ptr<TExeZipLoader> Loader;
  std::unique_ptr<TMainForm> Form;
  QPointer<TFakeBrowserForm> Browser;
};

// Writes an integer setting; the cases join several calls with the comma operator to stay on one
// line.
void Set(TCompiledApp &app, const QString &key, int value) { app.Ini.WriteInteger(key, value); }

TEST_F(MainFormTest, WindowSettingsOfTheApp) {
  struct TCase {
    const char *Name;
    std::function<void(TCompiledApp &)> Change;
    std::function<void(TMainForm &)> Check;
  };
  // The unlimited case: minimum 0×0 and maximum QWIDGETSIZE_MAX in both directions.
  const auto noLimits = [](TMainForm &form) {
    EXPECT_EQ(form.minimumSize(), QSize(0, 0));
    EXPECT_EQ(form.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
  };
  const TCase cases[] = {
      {"defaults", nullptr,
       [&](TMainForm &form) {
         EXPECT_EQ(form.windowTitle(), "Test App");
         EXPECT_EQ(form.size(), QSize(800, 600));
         EXPECT_EQ(TFormBorder::Of(&form), TFormBorderStyle::bsSizeable);
         EXPECT_EQ(form.windowState(), Qt::WindowNoState);
         EXPECT_FALSE(form.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
         EXPECT_FALSE(form.BrowserExternalModule()->InFullscreen);
         noLimits(form);
         // The default window is centred on the primary screen's free area: on 1920×1080 at (0,0)
         // an 800×600 window lands at (560,240).
         const QRect desktop = QGuiApplication::primaryScreen()->availableGeometry();
         EXPECT_EQ(form.pos(),
                   QPoint(desktop.x() + (desktop.width() - 800) / 2, desktop.y() + (desktop.height() - 600) / 2));
       }},
      {"size and limits",
       [](TCompiledApp &app) {
         Set(app, "Width", 640), Set(app, "Height", 480), Set(app, "MinWidth", 300), Set(app, "MinHeight", 200);
         Set(app, "MaxWidth", 1000), Set(app, "MaxHeight", 0);
       },
       [](TMainForm &form) {
         EXPECT_EQ(form.size(), QSize(640, 480));
         EXPECT_EQ(form.minimumSize(), QSize(300, 200));
         EXPECT_EQ(form.maximumSize(), QSize(1000, QWIDGETSIZE_MAX));
       }},
      {"tampered size and position",
       [](TCompiledApp &app) {
         // Values at the edges of int must neither overflow nor push the window off the desktop;
         // only fitting is checked, not exact numbers.
         Set(app, "Width", 2000000000), Set(app, "Height", 2000000000), Set(app, "WindowPosition", 1);
         Set(app, "Left", 2147483647), Set(app, "Top", -2147483647 - 1);
       },
       [](TMainForm &form) {
         const QSize desktop = QGuiApplication::primaryScreen()->virtualSize();
         EXPECT_LE(form.width(), desktop.width());
         EXPECT_LE(form.height(), desktop.height());
         // The sum is taken in qint64 so the check itself cannot overflow when x is near INT_MAX.
         EXPECT_LT(qint64(form.x()) + form.width(), qint64(INT_MAX));
         EXPECT_GT(form.y(), INT_MIN / 2);
       }},
      {"tampered limits", [](TCompiledApp &app) { Set(app, "MinWidth", 100000), Set(app, "MinHeight", 2000000000); },
       [](TMainForm &form) {
         const QSize desktop = QGuiApplication::primaryScreen()->virtualSize();
         EXPECT_LE(form.width(), desktop.width());
         EXPECT_LE(form.height(), desktop.height());
       }},
      {"no size at all takes the default one",
       [](TCompiledApp &app) { Set(app, "Width", 0), Set(app, "Height", -100); },
       [](TMainForm &form) { EXPECT_EQ(form.size(), QSize(800, 600)); }},
      {"position chosen by the window manager",
       [](TCompiledApp &app) { Set(app, "WindowPosition", 1), Set(app, "Left", 7), Set(app, "Top", 9); },
       [](TMainForm &form) { EXPECT_FALSE(form.testAttribute(Qt::WA_Moved)); }},
      {"full screen ignores border and state",
       [](TCompiledApp &app) { Set(app, "WindowStyle", 1), Set(app, "WindowBorder", 3), Set(app, "WindowState", 0); },
       [](TMainForm &form) {
         // WindowStyle 1 forces a borderless, maximized window and tells the bridge it is in full
         // screen, whatever WindowBorder and WindowState say.
         EXPECT_EQ(TFormBorder::Of(&form), TFormBorderStyle::bsNone);
         EXPECT_TRUE(form.windowState().testFlag(Qt::WindowMaximized));
         EXPECT_TRUE(form.BrowserExternalModule()->InFullscreen);
       }},
      {"dialog border", [](TCompiledApp &app) { Set(app, "WindowBorder", 3); },
       [](TMainForm &form) { EXPECT_EQ(TFormBorder::Of(&form), TFormBorderStyle::bsDialog); }},
      {"no border", [](TCompiledApp &app) { Set(app, "WindowBorder", 0); },
       [](TMainForm &form) { EXPECT_EQ(TFormBorder::Of(&form), TFormBorderStyle::bsNone); }},
      {"sizeable tool window", [](TCompiledApp &app) { Set(app, "WindowBorder", 5); },
       [](TMainForm &form) { EXPECT_EQ(TFormBorder::Of(&form), TFormBorderStyle::bsSizeToolWindow); }},
      {"maximized", [](TCompiledApp &app) { Set(app, "WindowState", 1); },
       [](TMainForm &form) { EXPECT_EQ(form.windowState(), Qt::WindowMaximized); }},
      {"state out of range keeps normal", [](TCompiledApp &app) { Set(app, "WindowState", 2); },
       [](TMainForm &form) { EXPECT_EQ(form.windowState(), Qt::WindowNoState); }},
      {"stays on top", [](TCompiledApp &app) { Set(app, "WindowOrder", 1); },
       [](TMainForm &form) { EXPECT_TRUE(form.windowFlags().testFlag(Qt::WindowStaysOnTopHint)); }},
      {"order out of range", [](TCompiledApp &app) { Set(app, "WindowOrder", 2); },
       [](TMainForm &form) { EXPECT_FALSE(form.windowFlags().testFlag(Qt::WindowStaysOnTopHint)); }},
  };
  // SCOPED_TRACE names the failing case; Open drops the previous window and loader, so each case
  // starts from a fresh app.
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    c.Check(Open(c.Change));
  }
}

TEST_F(MainFormTest, BrowserFormGetsTheAppsFilesAndSettings) {
  Open([](TCompiledApp &app) {
    app.Ini.WriteBool(QStringLiteral("AllowDebug"), true);
    app.Ini.WriteBool(QStringLiteral("AllowContextMenu"), true);
    // A non-ASCII character checks that the injected script reaches the browser form as intact
    // UTF-8 text.
    app.Members[TAppArchiveNames::WebviewJavascript()] = QStringLiteral("window.caf\u00e9 = 1;").toUtf8();
  });
  ASSERT_TRUE(Browser);
  const TBrowserFormProperties &properties = Browser->Properties();
  EXPECT_TRUE(properties.IsRuntime && properties.HandleRequests && properties.WithExternal);
  EXPECT_TRUE(properties.OpenNewWindow) << "a page could open no window of its own files";
  EXPECT_EQ(properties.AppDirName, "testapp");
  EXPECT_TRUE(properties.AllowDebug);
  EXPECT_FALSE(properties.AllowZoom);
  EXPECT_TRUE(properties.AllowContextMenu);
  EXPECT_EQ(properties.WebviewJavascript, QStringLiteral("window.caf\u00e9 = 1;"));
  EXPECT_EQ(properties.StartPageURL, "file:///index.html");
  // The window initializes its browser form exactly once.
  EXPECT_EQ(Browser->InitializeCount, 1);
  EXPECT_EQ(Form->centralWidget(), Browser.data());
  // The archive as the browser reads it: member names with ASCII case ignored.
  ASSERT_NE(properties.ExeZip, nullptr);
  EXPECT_EQ(properties.ExeZip->ReadMember(QStringLiteral("TestApp/INDEX.html")),
            QByteArray("<!DOCTYPE html><title>Index</title>"));
  // A missing member yields no value at all, not an empty byte array.
  EXPECT_FALSE(properties.ExeZip->ReadMember(QStringLiteral("testapp/missing.html")).has_value());
  // The bridge shares the browser form's archive, the loader's own settings object and the browser
  // form itself.
  EXPECT_EQ(Form->BrowserExternalModule()->ExeZip, properties.ExeZip);
  EXPECT_EQ(Form->BrowserExternalModule()->ProjectINI, &Loader->LoaderSettings());
  EXPECT_EQ(Form->BrowserExternalModule()->BrowserForm(), Browser.data());
}

TEST_F(MainFormTest, StartPage) {
  const QString index = QStringLiteral("file:///start.html");
  // Only the app's own id followed by exactly one address replaces the start page; a file address
  // must name a member of the archive, so /etc/passwd, a missing page, a data address, a missing
  // or extra argument and another id all keep start.html.
  for (const auto &[arguments, page] : std::initializer_list<std::pair<QStringList, QString>>{
           {{}, index},
           {{"com.example.window", "file:///page2.html"}, "file:///page2.html"},
           {{"com.example.window", "https://example.com/a?b"}, "https://example.com/a?b"},
           {{"com.example.window", "file:///etc/passwd"}, index},
           {{"com.example.window", "file:///missing.html"}, index},
           {{"com.example.window", "data:text/html,x"}, index},
           {{"com.example.window"}, index},
           {{"com.example.window", "file:///page2.html", "x"}, index},
           {{"other", "file:///page2.html"}, index}}) {
    Open(
        [](TCompiledApp &app) {
          app.Ini.WriteString(QStringLiteral("IndexHtml"), QStringLiteral("start.html"));
          // Stored as "TestApp" while the app directory is "testapp", so this also relies on
          // member names ignoring ASCII case.
          app.Members[QStringLiteral("TestApp/page2.html")] = "<p>2</p>";
        },
        arguments);
    EXPECT_EQ(Browser->Properties().StartPageURL, page) << arguments.join(' ').toStdString();
    // The page sees the whole command line even when the start page ignores it.
    EXPECT_EQ(Form->BrowserExternalModule()->AppArguments, arguments) << "the page's command line";
  }
  // A name holding what an address reads as its own syntax still names the page.
  for (const QString &name :
       {QStringLiteral("p#1.html"), QStringLiteral("a%41.html"), QStringLiteral("sub/who?.html")}) {
    Open([&name](TCompiledApp &app) { app.Ini.WriteString(QStringLiteral("IndexHtml"), name); });
    // '#', '%' and '?' must come out encoded in the address, so resolving it back yields exactly
    // the configured file name.
    EXPECT_EQ(TAppFileResolver::PathOfAddress(Browser->Properties().StartPageURL), name);
  }
}

TEST_F(MainFormTest, CaptionFollowsTheDocumentTitleOnlyWithDynamicAppTitle) {
  for (const bool dynamic : {true, false}) {
    Open([dynamic](TCompiledApp &app) { app.Ini.WriteBool(QStringLiteral("DynamicAppTitle"), dynamic); });
    // The window must have hooked the title callback in both modes; only its effect on the caption
    // differs.
    ASSERT_TRUE(Browser->OnDocumentTitleChanged);
    Browser->OnDocumentTitleChanged(QStringLiteral("Report"));
    EXPECT_EQ(Form->windowTitle(), dynamic ? "Report" : "Test App");
  }
}

// The project's fixed border pins the size the page sets, within the project's limits.
TEST_F(MainFormTest, PageResizesAWindowWithTheProjectsFixedBorder) {
  // SCOPED_TRACE tells the failing border value apart.
  for (const int border : {1, 3}) {
    SCOPED_TRACE(border);
    TMainForm &form = Open([border](TCompiledApp &app) {
      Set(app, "WindowBorder", border), Set(app, "Width", 640), Set(app, "Height", 480), Set(app, "MinWidth", 300);
    });
    form.show();
    // Message 60010 carries the new size as strings; afterwards the minimum equals the size, so
    // the fixed border keeps the window pinned.
    Browser->OnWebMessageReceived(
        QStringLiteral(R"({"id": 60010, "uuid": "s", "data": {"width": "500", "height": "350"}})"));
    EXPECT_EQ(form.size(), QSize(500, 350));
    EXPECT_EQ(form.minimumSize(), QSize(500, 350)) << "still pinned";
    // Only the width is given: 100 is raised to the project's MinWidth of 300 and the height stays
    // 350.
    Browser->OnWebMessageReceived(QStringLiteral(R"({"id": 60010, "uuid": "t", "data": {"width": "100"}})"));
    EXPECT_EQ(form.size(), QSize(300, 350)) << "the project's minimum width holds";
    // One reply is posted back for each resize message.
    EXPECT_EQ(Browser->Posted.size(), 2);
  }
}

// A close request goes to the page; the window closes only when the page closes the app through the bridge.
TEST_F(MainFormTest, ClosesWhenThePageClosesTheApp) {
  TMainForm &form = Open();
  form.show();
  // close() refuses and hands the decision to the page by running its onCloseQuery handler.
  EXPECT_FALSE(form.close());
  EXPECT_EQ(Browser->Scripts, QStringList{"vkr.events.onCloseQuery();"});
  EXPECT_FALSE(WaitUntil([&] { return !form.isVisible(); }, 50)) << "closed without the page";

  // Held as a QPointer so its deletion can be seen after the close.
  QPointer<TBrowserExternalModule> bridge = form.BrowserExternalModule();
  // Message 50001 is the page closing the app through the bridge; only then does the window go.
  Browser->OnWebMessageReceived(QStringLiteral(R"({"id": 50001, "uuid": "c", "data": {}})"));
  EXPECT_TRUE(WaitUntil([&] { return !form.isVisible(); }, 5000));
  // The bridge and the browser form go once their code has returned.
  EXPECT_TRUE(WaitUntil([&] { return !bridge && !Browser; }, 5000));
}

// A page may hide the window (an app that lives in the tray) and close the app later: the program still ends.
TEST_F(MainFormTest, ClosingAHiddenWindowEndsTheProgram) {
  TMainForm &form = Open();
  form.show();
  // Waiting for exposure makes hide act on a window that was really mapped, as a tray app's would
  // be.
  ASSERT_TRUE(WaitUntil([&] { return form.windowHandle() && form.windowHandle()->isExposed(); }, 5000));
  form.hide();
  // The close message is sent from inside the event loop, once exec below is running.
  QTimer::singleShot(
      0, &form, [this] { Browser->OnWebMessageReceived(QStringLiteral(R"({"id": 50001, "uuid": "c", "data": {}})")); });
  // If the program does not end within 5 seconds the loop exits with 1, so the expectation of 0
  // fails instead of hanging.
  QTimer::singleShot(5000, qApp, [] { QCoreApplication::exit(1); });
  EXPECT_EQ(QApplication::exec(), 0);
}

TEST_F(MainFormTest, PageThatNeverClosesTheAppKeepsTheWindow) {
  TMainForm &form = Open();
  form.show();
  // Each refused close asks the page again: three requests give three scripts and the window
  // stays.
  for (int i = 0; i < 3; ++i)
    EXPECT_FALSE(form.close());
  EXPECT_FALSE(WaitUntil([&] { return !form.isVisible(); }, 50)) << "closed without the page";
  EXPECT_EQ(Browser->Scripts.size(), 3);
}

// An error page or a renderer that is gone cannot answer the close request: that counts as consent, so the
// window does not stay open for good; without any browser form the same holds.
TEST_F(MainFormTest, DocumentWithoutThePageObjectLetsTheWindowClose) {
  for (const bool withBrowserForm : {true, false}) {
    SCOPED_TRACE(withBrowserForm);
    TMainForm &form = Open({}, {}, withBrowserForm);
    // The fake reports no page object, as an error page or a dead renderer would; without a
    // browser form there is no fake to change.
    if (Browser)
      Browser->HasPageObject = false;
    form.show();
    EXPECT_FALSE(form.close());
    EXPECT_TRUE(WaitUntil([&] { return !form.isVisible(); }, 5000));
  }
}

} // namespace
