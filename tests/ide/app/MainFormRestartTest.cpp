#include "AppFolder.h"
#include "ide/app/MainActions.h"
#include "ide/app/MainForm.h"
#include "ide/options/ProgramOptionsDockForm.h"
#include "ide/project/AppModule.h"
#include "ide/project/AppsModule.h"
#include "ide/services/ExitStart.h"
#include "shared/config/ProgramConfig.h"
#include "shared/core/ProgramPaths.h"
#include "shared/i18n/I18nModule.h"
#include "support/TestSupport.h"
#include "ui/StylesUtils.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <optional>

using namespace vantorel;
using namespace vantorel::ide;

namespace {

enum class TTheme { Light, Dark };
enum class TAnswer { Yes, No };

// A main window whose program options are saved with a theme chosen; the restart question answered as scripted.
class MainFormRestartTest : public ::testing::Test {
protected:
  MainFormRestartTest() : Config(Dir.filePath("General.xml")) { TProgramPaths::SetProgramDirPath(test::DistDir()); }
  ~MainFormRestartTest() override {
    TExitStart::Request(QString()); // nothing of these tests may start at the test program's exit
    TStylesUtils::TrySetStyle("Windows", false);
    TProgramPaths::SetProgramDirPath(QString());
  }

  // Shows the options pane, selects the theme and saves. A restart question gets the answer and its text is kept in
  // Asked; unlike test::AnswerNextDialog, finding no question is no failure here.
  void SaveOptionsWithTheme(TMainForm &form, TTheme theme, TAnswer answer) {
    form.Action(TActionId::ProgramOptions)->trigger();
    auto *options = form.findChild<TProgramOptionsDockForm *>();
    ASSERT_NE(options, nullptr);
    (theme == TTheme::Dark ? options->DarkThemeRadioButton() : options->LightThemeRadioButton())->setChecked(true);
    QTimer::singleShot(0, [this, answer] {
      auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
      if (box == nullptr)
        return;
      Asked = box->text();
      const QCursor *cursor = QGuiApplication::overrideCursor();
      CursorOverQuestion = cursor ? cursor->shape() : Qt::ArrowCursor;
      DefaultButton = box->defaultButton() ? box->defaultButton()->text() : QString();
      for (QAbstractButton *button : box->buttons())
        if (button->text() == (answer == TAnswer::Yes ? "Yes" : "No"))
          button->click();
    });
    form.Action(TActionId::Save)->trigger();
    QCoreApplication::processEvents(); // the answer finds no question when none was asked
  }

  QTemporaryDir Dir;
  TProgramConfig Config;
  const TI18nModule I18n{Config};
  test::TAppFolder App{Dir.filePath("MyApp") + "/"};
  std::optional<QString> Asked;
  QString DefaultButton;
  Qt::CursorShape CursorOverQuestion = Qt::ArrowCursor;
};

const QString RestartQuestion =
    "The interface option theme require to restart the program, do you want to restart now?";

// Only a theme other than the running style asks; only Yes with a window that agrees to close restarts, and the
// program itself starts once this instance has ended.
TEST_F(MainFormRestartTest, ThemeChangeAsksAndRestartsOnlyWhenTheWindowCloses) {
  const struct {
    const char *Name;
    QString Style;
    TTheme Theme;
    TAnswer Answer;
    bool CloseAgrees;
    bool Asks;
    bool Restarts;
  } cases[] = {
      {"light style, dark chosen, yes", "Windows", TTheme::Dark, TAnswer::Yes, true, true, true},
      {"dark style, light chosen, yes", "Windows10 SlateGray", TTheme::Light, TAnswer::Yes, true, true, true},
      {"light style kept", "Windows", TTheme::Light, TAnswer::Yes, true, false, false},
      {"dark style kept", "Windows10 SlateGray", TTheme::Dark, TAnswer::Yes, true, false, false},
      {"answered no", "Windows", TTheme::Dark, TAnswer::No, true, true, false},
      {"close refused", "Windows10 SlateGray", TTheme::Light, TAnswer::Yes, false, true, false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    Asked.reset();
    TExitStart::Request(QString());
    TMainForm form(Config, {});
    TStylesUtils::TrySetStyle(c.Style, false);
    form.show();
    if (!c.CloseAgrees) {
      // A modified project whose save question nobody answers keeps the window open.
      TAppModule *app = form.AppsModule().OpenApp(App.WriteProject("Modified"));
      ASSERT_NE(app, nullptr);
      app->SetModified(true);
    }

    SaveOptionsWithTheme(form, c.Theme, c.Answer);

    EXPECT_EQ(Asked.has_value(), c.Asks);
    if (Asked) {
      EXPECT_EQ(*Asked, RestartQuestion);
      EXPECT_EQ(DefaultButton, "Yes");
      EXPECT_EQ(CursorOverQuestion, Qt::ArrowCursor) << "the question is asked during the save's hourglass";
    }
    EXPECT_EQ(form.isVisible(), !c.Restarts);
    EXPECT_EQ(TExitStart::RequestedPath(), c.Restarts ? QCoreApplication::applicationFilePath() : QString());
  }
}

// The interface's texts follow a new language from the next start: saving one asks to restart, the theme's question
// first when both changed; the language the program runs in asks nothing.
TEST_F(MainFormRestartTest, LanguageChangeAsksToRestart) {
  const QString languageQuestion =
      "The new interface language requires a restart of the program. Do you want to restart now?";
  const struct {
    const char *Name;
    QString Language;
    TTheme Theme;
    std::optional<QString> Asked;
  } cases[] = {
      {"German chosen", "de-DE", TTheme::Light, languageQuestion},
      {"German and the dark theme chosen", "de-DE", TTheme::Dark, RestartQuestion},
      {"language kept", "en-US", TTheme::Light, std::nullopt},
  };
  TStylesUtils::TrySetStyle("Windows", false);
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    Asked.reset();
    Config.GUI.Language = "en-US";
    Config.GUI.DarkTheme = false; // the window applies the stored theme
    TMainForm form(Config, {});
    form.show();
    form.Action(TActionId::ProgramOptions)->trigger();
    QComboBox *cultures = form.findChild<TProgramOptionsDockForm *>()->CultureBox();
    cultures->setCurrentIndex(cultures->findData(c.Language));
    ASSERT_GE(cultures->currentIndex(), 0);

    SaveOptionsWithTheme(form, c.Theme, TAnswer::No);

    EXPECT_EQ(Config.GUI.Language, c.Language);
    EXPECT_EQ(Asked, c.Asked);
    EXPECT_TRUE(form.isVisible());
  }
}

// A running build keeps the window open, so a Yes to the restart question starts nothing.
TEST_F(MainFormRestartTest, NoRestartWhileABuildRuns) {
  TStylesUtils::TrySetStyle("Windows", false);
  TMainForm form(Config, {});
  form.show();
  Config.TrustedProjects.Trust(App.Path);
  ASSERT_NE(form.AppsModule().OpenApp(App.WriteProject("My App")), nullptr);

  bool savedDuringBuild = false;
  QTimer::singleShot(0, &form, [&] {
    savedDuringBuild = form.IsCompiling();
    SaveOptionsWithTheme(form, TTheme::Dark, TAnswer::Yes);
  });
  form.Action(TActionId::CompileApp)->trigger();

  ASSERT_TRUE(savedDuringBuild) << "the build did not let the window work";
  EXPECT_EQ(Asked, RestartQuestion);
  EXPECT_TRUE(form.isVisible());
  EXPECT_TRUE(TExitStart::RequestedPath().isEmpty());
}

} // namespace
