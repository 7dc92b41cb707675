#include "AppFolder.h"
#include "ide/app/MainActions.h"
#include "ide/app/MainForm.h"
#include "ide/compile/ProgramMessagesDockForm.h"
#include "ide/dialogs/ShownPath.h"
#include "ide/dialogs/TrustProjectForm.h"
#include "ide/panes/AppIndexDockForm.h"
#include "ide/panes/RestrictedBar.h"
#include "ide/project/AppModule.h"
#include "ide/project/AppsModule.h"
#include "shared/config/ProgramConfig.h"
#include "shared/core/ProgramPaths.h"
#include "shared/i18n/I18nModule.h"
#include "shared/project/ProjectFile.h"
#include "support/TestSupport.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QMetaObject>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <optional>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace vantorel;
using namespace vantorel::ide;

namespace {

// The window over the installed program's runtimes, and an app folder with its index page.
class MainFormCompileTest : public ::testing::Test {
protected:
  // The user's own folder, trusted.
  MainFormCompileTest() : Config(Dir.filePath("General.xml")) {
    TProgramPaths::SetProgramDirPath(test::DistDir());
    Config.TrustedProjects.Trust(App);
  }
  ~MainFormCompileTest() override { TProgramPaths::SetProgramDirPath(QString()); }

  QString WriteProject(const QString &name) const { return Folder.WriteProject(name); }

  QStringList Outputs() const { return QDir(App).entryList({"*.exe"}, QDir::Files, QDir::Name); }

  // The build's lines; the program's information lines stand apart under their own root.
  QStringList MessageLines(TMainForm &form) const {
    QStringList lines;
    const QTreeWidget &tree = *form.MessagesForm().MessagesTreeView();
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
      for (int j = 0; tree.topLevelItem(i)->text(0) == "Compilation" && j < tree.topLevelItem(i)->childCount(); ++j)
        lines << tree.topLevelItem(i)->child(j)->text(0).section(" :: ", 1);
    return lines;
  }

  static QString LayoutFilePath() { return TProgramPaths::GetUserConfigDir() + "ProgramLayout.xml"; }

  QTemporaryDir Dir;
  TProgramConfig Config;
  test::TAppFolder Folder{Dir.filePath("MyApp") + "/"};
  const QString &App = Folder.Path;
};

// While the build runs the window keeps working, so it must not close or start a second build; the build takes
// the project file as saved.
TEST_F(MainFormCompileTest, CompileBuildsTheSavedProjectAndTheWindowWaitsForIt) {
  QFile::remove(LayoutFilePath());
  TMainForm form(Config, {});
  form.show();
  TAppModule *app = form.AppsModule().OpenApp(WriteProject("My App"));
  ASSERT_NE(app, nullptr);
  app->SetAppName("Renamed but not saved");

  std::optional<bool> compileEnabled, closed, messagesShowing;
  QTimer::singleShot(0, &form, [&] {
    compileEnabled = form.Action(TActionId::CompileApp)->isEnabled();
    closed = form.close();
    messagesShowing = form.DockSite().IsShowing(form.Panel(TDockPanelId::Messages));
  });
  form.Action(TActionId::CompileApp)->trigger();

  ASSERT_TRUE(closed.has_value()) << "the build did not let the window work";
  EXPECT_FALSE(*closed);
  EXPECT_FALSE(*compileEnabled);
  EXPECT_TRUE(*messagesShowing);
  EXPECT_TRUE(form.isVisible());
  EXPECT_FALSE(QFile::exists(LayoutFilePath())) << "the window went through its closing";

  EXPECT_EQ(Outputs(), QStringList({"My App_Win32.exe", "My App_Win64.exe"}));
  const QStringList lines = MessageLines(form);
  ASSERT_GE(lines.size(), 2);
  EXPECT_EQ(lines.last(2).first(), "Build success.");
  EXPECT_TRUE(form.Action(TActionId::CompileApp)->isEnabled());

  EXPECT_TRUE(form.close()) << "once the build has ended";
  EXPECT_TRUE(QFile::exists(LayoutFilePath()));
}

// The build signs with the signing tools of the window's settings as they are when it starts, not when the window
// was made.
TEST_F(MainFormCompileTest, TheBuildSignsWithTheSigningToolsOfTheSettings) {
  const QString signer = Dir.filePath("signer");
  test::WriteAll(signer, "#!/bin/sh\nprintf '%s\\n' \"$@\" >> \"$0.args\"\n");
  QFile::setPermissions(signer, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  TAppProject project;
  project.AppName = "My App";
  project.IndexHtmlFilePath = App + "index.html";
  project.SigningToolName = "Signer";
  const QString path = App + "My App.vkr";
  ASSERT_TRUE(TProjectFile::SaveToFile(project, path));

  TMainForm form(Config, {});
  form.show();
  ASSERT_NE(form.AppsModule().OpenApp(path), nullptr);
  Config.SigningTools.SigningTools = {"Signer\u00B6\"" + signer + "\" %EXE%"};
  form.Action(TActionId::CompileApp)->trigger();
  // Each app is signed under its own name beside its final one, before it is put in place.
  const QStringList signed_ = QString::fromUtf8(test::ReadAll(signer + ".args")).split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(signed_.size(), 2) << MessageLines(form).join('\n').toStdString();
  EXPECT_TRUE(signed_[0].startsWith(App + ".My App_Win64.exe.")) << signed_[0].toStdString();
  EXPECT_TRUE(signed_[1].startsWith(App + ".My App_Win32.exe.")) << signed_[1].toStdString();
}

// Closing the window while a build runs asks whether to cancel the build and close. No keeps both: the build ends
// and the window stays. Yes cancels the build, which leaves the apps of the earlier build as they were, and the
// window closes once the build has cleaned up. The build is held at its last step, signing, at a gate the test
// opens once the question is answered.
TEST_F(MainFormCompileTest, ClosingDuringABuildAsksWhetherToCancelItAndClose) {
  const TI18nModule i18n(Config);
  QFile::remove(LayoutFilePath());
  const QString gate = Dir.filePath("gate");
  ASSERT_EQ(::mkfifo(QFile::encodeName(gate).constData(), 0600), 0);
  const QString signer = Dir.filePath("signer");
  test::WriteAll(signer, "#!/bin/sh\nexec timeout 20 sh -c 'read line < \"$0\"' '" + gate.toUtf8() + "'\n");
  QFile::setPermissions(signer, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  Config.SigningTools.SigningTools = {"Signer\u00B6\"" + signer + "\" %EXE%"};
  TAppProject project;
  project.AppName = "My App";
  project.IndexHtmlFilePath = App + "index.html";
  project.SigningToolName = "Signer";
  ASSERT_TRUE(TProjectFile::SaveToFile(project, App + "My App.vkr"));
  TMainForm form(Config, {});
  form.show();
  ASSERT_NE(form.AppsModule().OpenApp(App + "My App.vkr"), nullptr);

  // A build whose first signing run, once it waits at the gate, sees the window asked to close with the answer
  // given; every signing run is then let through.
  const auto buildAndClose = [&](const QString &answer) {
    QString asked;
    bool askedOnce = false, questionOpen = false;
    std::optional<bool> closed;
    QTimer gatekeeper;
    QObject::connect(&gatekeeper, &QTimer::timeout, [&] {
      if (questionOpen)
        return;
      const int fd = ::open(QFile::encodeName(gate).constData(), O_WRONLY | O_NONBLOCK);
      if (fd < 0)
        return; // no signing run waits
      if (!std::exchange(askedOnce, true)) {
        test::AnswerNextDialog([&](QDialog &dialog) {
          auto &box = static_cast<QMessageBox &>(dialog);
          asked = box.text();
          for (QAbstractButton *button : box.buttons())
            if (button->text() == answer)
              button->click();
        });
        questionOpen = true;
        closed = form.close();
        questionOpen = false;
      }
      EXPECT_EQ(::write(fd, "go\n", 3), 3);
      ::close(fd);
    });
    gatekeeper.start(10);
    form.Action(TActionId::CompileApp)->trigger();
    gatekeeper.stop();
    EXPECT_EQ(asked, "A build is running. Do you want to cancel it and close the program?");
    EXPECT_EQ(closed, std::optional<bool>(false)) << "the window stays while the build runs";
  };

  buildAndClose("No");
  EXPECT_EQ(MessageLines(form).last(2).first(), "Build success.");
  EXPECT_TRUE(form.isVisible());
  EXPECT_FALSE(QFile::exists(LayoutFilePath())) << "the window went through its closing";
  const QByteArray x64 = test::ReadAll(App + "My App_Win64.exe"), x86 = test::ReadAll(App + "My App_Win32.exe");
  const QStringList appFolder = QDir(App).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

  buildAndClose("Yes");
  EXPECT_EQ(MessageLines(form).last(2).first(), "Build cancelled.");
  EXPECT_TRUE(test::WaitUntil([&] { return !form.isVisible(); }, 10000)) << "the window did not close";
  EXPECT_TRUE(QFile::exists(LayoutFilePath()));
  EXPECT_EQ(test::ReadAll(App + "My App_Win64.exe"), x64);
  EXPECT_EQ(test::ReadAll(App + "My App_Win32.exe"), x86);
  EXPECT_EQ(QDir(App).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), appFolder);
}

TEST_F(MainFormCompileTest, NeverSavedProjectIsSavedBeforeItsBuild) {
  TMainForm form(Config, {});
  form.show();
  ASSERT_NE(form.AppsModule().CreateApp(App + "index.html"), nullptr);

  test::AnswerNextDialog([](QDialog &dialog) { dialog.reject(); });
  form.Action(TActionId::CompileApp)->trigger();
  EXPECT_TRUE(Outputs().isEmpty());
  EXPECT_TRUE(MessageLines(form).isEmpty()) << "a cancelled save starts no build";

  const QString saved = App + "Saved.vkr";
  test::AnswerNextDialog([&](QDialog &dialog) {
    auto &fileDialog = static_cast<QFileDialog &>(dialog);
    fileDialog.selectFile(saved);
    QMetaObject::invokeMethod(&fileDialog, "accept");
  });
  form.Action(TActionId::CompileApp)->trigger();
  EXPECT_TRUE(QFile::exists(saved));
  EXPECT_EQ(form.AppsModule().CurrentApp()->FilePath(), saved);
  EXPECT_EQ(Outputs().size(), 2) << Outputs().join(' ').toStdString();
  form.AppsModule().CloseAll();
}

// A project from elsewhere is built only once the user trusts its folder, asked at the build command by the
// preview's confirmation: No builds nothing and says why, on the preview's bar too; Yes trusts the folder and builds.
TEST_F(MainFormCompileTest, UntrustedProjectIsBuiltOnlyOnceTheUserTrustsIt) {
  Config.TrustedProjects.TrustedFolders.clear();
  TMainForm form(Config, {});
  form.show();
  TAppModule *app = form.AppsModule().OpenApp(WriteProject("My App"));
  ASSERT_NE(app, nullptr);
  const QString folder = App.chopped(1);

  QString shown;
  test::AnswerNextDialog([&](QDialog &dialog) {
    auto *trust = qobject_cast<TTrustProjectForm *>(&dialog);
    ASSERT_NE(trust, nullptr) << "the build asked something else";
    shown = trust->FolderLabel()->text();
    trust->NoButton()->click();
  });
  form.Action(TActionId::CompileApp)->trigger();
  EXPECT_EQ(shown, TShownPath::Of(folder));
  EXPECT_TRUE(Outputs().isEmpty());
  EXPECT_EQ(MessageLines(form), QStringList{"The app was not built: its folder is not trusted."});
  TRestrictedBar *bar = app->AppIndexDockForm()->RestrictedBar();
  EXPECT_TRUE(bar->isVisible());
  EXPECT_EQ(bar->Asked(), QStringList{"building the app"});
  EXPECT_TRUE(Config.TrustedProjects.TrustedFolders.isEmpty());

  test::AnswerNextDialog([&](QDialog &dialog) {
    auto &trust = static_cast<TTrustProjectForm &>(dialog);
    ASSERT_TRUE(test::WaitUntil([&] { return trust.YesButton()->isEnabled(); }, 10000));
    trust.YesButton()->click();
  });
  form.Action(TActionId::CompileApp)->trigger();
  EXPECT_EQ(Outputs().size(), 2) << MessageLines(form).join('\n').toStdString();
  EXPECT_EQ(Config.TrustedProjects.TrustedFolders, QStringList{QFileInfo(folder).canonicalFilePath()});
  EXPECT_FALSE(bar->isVisible());
  form.AppsModule().CloseAll();
}

} // namespace
