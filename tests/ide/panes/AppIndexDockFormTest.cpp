// The preview's own logic over a browser form without a browser: what it sets before the browser exists, where it
// sends the page's messages, and its tool bar.
#include "ide/panes/AppIndexDockForm.h"
#include "ide/panes/ProjectTrust.h"
#include "ide/panes/RestrictedBar.h"
#include "runtime/bridge/BrowserExternalModule.h"
#include "runtime/host/FakeBrowserForm.h"
#include "shared/config/TrustedProjectsConfig.h"
#include "shared/project/AppProject.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QLabel>
#include <QJsonObject>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using namespace vantorel;
using namespace vantorel::ide;
using vantorel::test::TFakeBrowserForm;

namespace {

class AppIndexDockFormTest : public ::testing::Test {
protected:
  std::unique_ptr<TAppIndexDockForm> MakeForm(std::shared_ptr<TProjectTrust> trust = nullptr) {
    const auto create = [this](QWidget *parent) -> IBrowserForm * {
      Fake = new TFakeBrowserForm;
      Fake->setParent(parent);
      return Fake;
    };
    const TAppPreviewHost host{create, &Window, std::move(trust)};
    auto form = std::make_unique<TAppIndexDockForm>(Project, host);
    form->ShowMessage = [this](const QString &text) { Messages << text; };
    return form;
  }

  static QString Call(int id, const QString &uuid) {
    return QString::fromUtf8(
        QJsonDocument(QJsonObject{{"id", id}, {"uuid", uuid}, {"data", QJsonObject()}}).toJson(QJsonDocument::Compact));
  }

  QMainWindow Window;
  TAppProject Project;
  TFakeBrowserForm *Fake = nullptr;
  QStringList Messages;
};

// Before the browser exists the form gets the project's folder and flags, and opens the index page by its name in
// that folder, escaped.
TEST_F(AppIndexDockFormTest, StartPreviewPreparesTheFormFromTheProject) {
  const struct {
    const char *Name;
    bool Flags;
    const char *Address;
  } rows[] = {
      {"index.html", true, "file:///index.html"},
      {"my page #1.html", false, "file:///my%20page%20%231.html"},
      {"100%.htm", true, "file:///100%25.htm"},
  };
  for (const auto &row : rows) {
    SCOPED_TRACE(row.Name);
    Project.IndexHtmlFilePath = "/projects/my app/" + QString::fromUtf8(row.Name);
    Project.AllowDebug = Project.AllowZoom = Project.AllowContextMenu = row.Flags;
    const auto form = MakeForm();
    form->StartPreview();
    const TBrowserFormProperties &properties = Fake->Properties();
    EXPECT_TRUE(properties.WithExternal);
    EXPECT_TRUE(properties.HandleRequests);
    EXPECT_FALSE(properties.IsRuntime);
    EXPECT_EQ(properties.ExeZip, nullptr);
    EXPECT_EQ(properties.AppDirPath.toStdString(), "/projects/my app/");
    EXPECT_EQ(properties.AllowDebug, row.Flags);
    EXPECT_EQ(properties.AllowZoom, row.Flags);
    EXPECT_EQ(properties.AllowContextMenu, row.Flags);
    EXPECT_EQ(Fake->Navigated, QStringList{row.Address});
    EXPECT_EQ(Fake->InitializeCount, 1);
  }
}

// A project without an index page shows nothing; nor does a pane without a browser form, whose buttons do nothing.
TEST_F(AppIndexDockFormTest, NothingToShow) {
  auto form = MakeForm();
  form->StartPreview();
  form->GoHomeAction()->trigger();
  EXPECT_TRUE(Fake->Navigated.isEmpty());
  EXPECT_EQ(Fake->InitializeCount, 0);

  Project.IndexHtmlFilePath = "/projects/app/index.html";
  TAppIndexDockForm bare(Project, TAppPreviewHost{});
  EXPECT_EQ(bare.BrowserForm(), nullptr);
  bare.StartPreview();
  for (QAction *action : {bare.GoBackAction(), bare.GoHomeAction(), bare.GoForwardAction()})
    action->trigger();
  EXPECT_FALSE(bare.GoBackAction()->isEnabled());
  EXPECT_FALSE(bare.GoForwardAction()->isEnabled());
}

// Back and forward follow the form's notices; Home opens the index page as it stands.
TEST_F(AppIndexDockFormTest, ToolBarActsOnTheBrowser) {
  Project.IndexHtmlFilePath = "/projects/app/index.html";
  const auto form = MakeForm();
  EXPECT_FALSE(form->GoBackAction()->isEnabled());
  EXPECT_FALSE(form->GoForwardAction()->isEnabled());
  EXPECT_TRUE(form->GoHomeAction()->isEnabled());
  const struct {
    bool Back, Forward;
  } steps[] = {{true, false}, {false, true}, {false, false}, {true, true}};
  for (const auto &step : steps) {
    Fake->Back = step.Back;
    Fake->Forward = step.Forward;
    Fake->OnAddressChanged("file:///somewhere.html");
    EXPECT_EQ(form->GoBackAction()->isEnabled(), step.Back);
    EXPECT_EQ(form->GoForwardAction()->isEnabled(), step.Forward);
  }
  form->GoBackAction()->trigger();
  form->GoForwardAction()->trigger();
  form->GoForwardAction()->trigger();
  EXPECT_EQ(Fake->BackCount, 1);
  EXPECT_EQ(Fake->ForwardCount, 2);
  Project.IndexHtmlFilePath = "/elsewhere/start.html";
  form->UpdateAppDirPath();
  EXPECT_TRUE(Fake->Navigated.isEmpty()) << "a moved index page is not opened by itself";
  form->GoHomeAction()->trigger();
  EXPECT_EQ(Fake->Navigated, QStringList{"file:///start.html"});
  EXPECT_EQ(Fake->Properties().AppDirPath.toStdString(), "/elsewhere/");
}

// The page's messages reach the bridge, which answers as outside a compiled app; in a trusted project, calls that
// need one only show their message, and closing the app leaves the IDE's window alone.
TEST_F(AppIndexDockFormTest, PageMessagesGoThroughTheBridge) {
  QTemporaryDir dir;
  Project.IndexHtmlFilePath = dir.path() + "/index.html";
  TTrustedProjectsConfig trusted;
  trusted.Trust(dir.path());
  const auto form = MakeForm(std::make_shared<TProjectTrust>(trusted, QString()));
  form->StartPreview();
  EXPECT_FALSE(Fake->Properties().Restricted);
  Window.setWindowTitle("IDE window");
  Window.show();
  ASSERT_NE(form->BrowserExternalModule(), nullptr);
  EXPECT_EQ(form->BrowserExternalModule()->BrowserForm(), Fake);
  EXPECT_EQ(form->BrowserExternalModule()->ExeZip, nullptr);

  Fake->OnWebMessageReceived(Call(10002, "is-runtime"));
  ASSERT_EQ(Fake->Posted.size(), 1);
  const QJsonObject reply = QJsonDocument::fromJson(Fake->Posted[0].toUtf8()).object();
  EXPECT_EQ(reply.value("uuid").toString().toStdString(), "is-runtime");
  EXPECT_EQ(reply.value("result"), QJsonValue(false));

  Fake->OnWebMessageReceived(Call(60006, "set-title"));
  Fake->OnWebMessageReceived(Call(50001, "close"));
  ASSERT_TRUE(test::WaitUntil([&] { return Messages.size() == 2; }, 5000)) << Messages.join("; ").toStdString();
  EXPECT_EQ(Messages, QStringList({"Calls to vkr.window.setTitle() works only at runtime.",
                                   "Calls to vkr.app.close() works only at runtime."}));
  EXPECT_EQ(Fake->Posted.size(), 1) << "no reply to either";
  EXPECT_TRUE(Window.isVisible());
  EXPECT_EQ(Window.windowTitle().toStdString(), "IDE window");
}

// A closed project leaves no browser behind.
TEST_F(AppIndexDockFormTest, FreesTheBrowserFormWithThePane) {
  auto form = MakeForm();
  const QPointer<QWidget> browser = Fake;
  form.reset();
  EXPECT_TRUE(browser.isNull());
}

// An untrusted project's page calling desktop operations in a loop: each call is refused at once, as an error the
// page can catch, nothing asks the user and nothing takes the focus; the bar says what the page asked for. Only a
// click on the bar (once it takes clicks) asks; No keeps everything refused, Yes trusts the folder, and every
// preview of that folder opens its index page again with the operations.
TEST_F(AppIndexDockFormTest, UntrustedProjectIsRefusedAtOnceAndTrustedOnlyFromTheBar) {
  QTemporaryDir dir;
  const QString folder = dir.path() + "/downloaded";
  ASSERT_TRUE(QDir().mkpath(folder));
  Project.IndexHtmlFilePath = folder + "/index.html";
  TTrustedProjectsConfig trusted;
  const auto trust = std::make_shared<TProjectTrust>(trusted, QString());
  const auto other = MakeForm(trust);
  TFakeBrowserForm *otherFake = Fake;
  const auto form = MakeForm(trust);
  Window.setCentralWidget(form.get());
  Window.show();
  QStringList asked;
  bool answer = false;
  for (TAppIndexDockForm *preview : {form.get(), other.get()})
    preview->ConfirmTrust = [&](const QString &shown) {
      asked << shown;
      return answer;
    };
  form->StartPreview();
  other->StartPreview();
  TRestrictedBar *bar = form->RestrictedBar();
  ASSERT_NE(bar, nullptr);

  EXPECT_TRUE(Fake->Properties().Restricted) << "the page's script dialogs and windows would ask the user";
  for (int i = 0; i < 50; ++i) {
    Fake->OnWebMessageReceived(Call(70003, QString("command-%1").arg(i)));
    Fake->OnWebMessageReceived(Call(30003, QString("write-%1").arg(i)));
    Fake->OnWebMessageReceived(Call(60003, QString("state-%1").arg(i)));
    Fake->OnWebMessageReceived(Call(50001, QString("close-%1").arg(i)));
    Fake->OnWebMessageReceived(QStringLiteral("\"vkr-webbrowser-clicked\""));
  }
  ASSERT_EQ(Fake->Posted.size(), 150) << "each call but the app's close answered at once";
  QJsonObject reply = QJsonDocument::fromJson(Fake->Posted.at(Fake->Posted.size() - 2).toUtf8()).object();
  EXPECT_EQ(reply.value("uuid"), "write-49");
  EXPECT_EQ(reply.value("success"), false);
  EXPECT_TRUE(reply.value("result").toString().contains("not trusted"));
  reply = QJsonDocument::fromJson(Fake->Posted.last().toUtf8()).object();
  EXPECT_EQ(reply.value("uuid"), "state-49");
  EXPECT_EQ(reply.value("success"), false);
  EXPECT_EQ(reply.value("result"), "Calls to vkr.window.getState() works only at runtime.");
  QCoreApplication::processEvents();
  Fake->Properties().OnRestrictedRequest("confirm()"); // the browser form answered the page's confirm() itself
  QCoreApplication::processEvents();
  EXPECT_TRUE(asked.isEmpty()) << "the page's call asked the user";
  EXPECT_TRUE(Messages.isEmpty()) << "a box came up at the page's call: " << Messages.join("; ").toStdString();
  EXPECT_EQ(Fake->FocusCount, 0) << "the page took the keys";
  EXPECT_TRUE(bar->isVisible());
  EXPECT_EQ(bar->Asked(), QStringList({"vkr.shell.command()", "vkr.files.writeTextFile()", "vkr.window.getState()",
                                       "vkr.app.close()", "confirm()"}));
  EXPECT_TRUE(bar->TextLabel()->text().contains("vkr.shell.command(), vkr.files.writeTextFile()"));
  EXPECT_FALSE(other->RestrictedBar()->isVisible()) << "the other preview's page asked nothing";
  for (QWidget *widget : {static_cast<QWidget *>(bar), static_cast<QWidget *>(bar->TextLabel()),
                          static_cast<QWidget *>(bar->TrustButton())})
    EXPECT_EQ(widget->focusPolicy(), Qt::NoFocus) << widget->metaObject()->className();

  // A click as the bar appears, where the page was a moment ago, asks nothing.
  QTest::mouseClick(bar->TrustButton(), Qt::LeftButton);
  EXPECT_TRUE(asked.isEmpty());
  ASSERT_TRUE(test::WaitUntil([&] { return bar->TrustButton()->isEnabled(); }, 10000));

  QTest::mouseClick(bar->TrustButton(), Qt::LeftButton);
  EXPECT_EQ(asked, QStringList{folder});
  EXPECT_TRUE(trusted.TrustedFolders.isEmpty());
  EXPECT_TRUE(bar->isVisible());
  const qsizetype posted = Fake->Posted.size();
  Fake->OnWebMessageReceived(Call(70003, "after-no"));
  ASSERT_EQ(Fake->Posted.size(), posted + 1) << "refused at once after No too";
  EXPECT_EQ(QJsonDocument::fromJson(Fake->Posted.last().toUtf8()).object().value("success"), false);

  answer = true;
  const qsizetype navigated = Fake->Navigated.size(), otherNavigated = otherFake->Navigated.size();
  QTest::mouseClick(bar->TrustButton(), Qt::LeftButton);
  EXPECT_EQ(asked.size(), 2);
  EXPECT_EQ(trusted.TrustedFolders, QStringList{QFileInfo(folder).canonicalFilePath()});
  EXPECT_FALSE(bar->isVisible());
  EXPECT_TRUE(form->BrowserExternalModule()->DesktopAllowed);
  EXPECT_TRUE(other->BrowserExternalModule()->DesktopAllowed);
  EXPECT_EQ(Fake->Navigated.size(), navigated + 1) << "the index page did not open again";
  EXPECT_EQ(otherFake->Navigated.size(), otherNavigated + 1) << "the other preview of the folder did not learn it";
  EXPECT_FALSE(Fake->Properties().Restricted);
}

// Each project folder gets web storage of its own, named the same for any spelling of the folder and saying
// nothing of its path; it is chosen before the browser exists and kept by a page shown.
TEST_F(AppIndexDockFormTest, EachProjectFolderHasItsOwnStorage) {
  QTemporaryDir dir;
  ASSERT_TRUE(QDir().mkpath(dir.path() + "/a") && QDir().mkpath(dir.path() + "/b"));
  ASSERT_TRUE(QFile::link(dir.path() + "/a", dir.path() + "/link-to-a"));
  const auto storageOf = [&](const QString &folder) {
    Project.IndexHtmlFilePath = dir.path() + "/" + folder + "/index.html";
    const auto form = MakeForm();
    form->StartPreview();
    return Fake->Properties().StorageName;
  };
  const QString a = storageOf("a"), b = storageOf("b");
  EXPECT_EQ(a.size(), 32);
  EXPECT_NE(a, b);
  EXPECT_EQ(storageOf("link-to-a"), a);

  Project.IndexHtmlFilePath = dir.path() + "/a/index.html";
  const auto form = MakeForm();
  form->StartPreview();
  Project.IndexHtmlFilePath = dir.path() + "/b/index.html";
  form->UpdateAppDirPath();
  EXPECT_EQ(Fake->Properties().StorageName, a);
}

} // namespace
