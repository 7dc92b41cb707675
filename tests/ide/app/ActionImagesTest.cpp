/*
 * Checks the IDE's command and panel pictures. The first test checks that the installation holds
 * an image for every name in the action and dock panel tables. The second checks that, in the dark
 * theme, the main tool bar's pictures keep enough contrast on a real screenshot of the main
 * window. Both tests point the program paths at the distribution folder first and reset them at
 * the end, because that setting is shared across tests.
 */
#include "ide/app/ActionImages.h"
#include "ide/app/MainActions.h"
#include "ide/app/MainForm.h"
#include "ide/docking/DockPanelIds.h"
#include "shared/config/ProgramConfig.h"
#include "shared/core/ProgramPaths.h"
#include "support/PictureContrast.h"
#include "support/TestSupport.h"
#include "ui/StylesUtils.h"

#include <QAction>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QWindow>
#include <gtest/gtest.h>

using namespace vantorel;
using namespace vantorel::ide;

namespace {

// Every command and every program panel shows an image from the installation.
TEST(ActionImages, InstallationHoldsEveryImageNamed) {
  TProgramPaths::SetProgramDirPath(test::DistDir());
  TActionImages images;
  QStringList names;
  for (const TActionInfo &info : ActionInfos)
    names << QString::fromLatin1(info.ImageName);
  for (const TDockPanelInfo &info : DockPanelInfos)
    names << QString::fromLatin1(info.ImageName);
  for (const QString &name : names)
    EXPECT_FALSE(images.Image(name).isNull()) << name.toStdString();
  // A name with no file gives a null image, the same result the loop above counts as missing.
  EXPECT_TRUE(images.Image("no_such_image").isNull());
  TProgramPaths::SetProgramDirPath(QString());
}

// In the dark theme the tool bar's pictures stand out from it: at least 4.5:1 when enabled, 2:1 when disabled,
// measured on a screenshot of the window.
TEST(ActionImages, DarkThemeToolBarPicturesStandOutOnTheScreenshot) {
  TProgramPaths::SetProgramDirPath(test::DistDir());
  QTemporaryDir dir;
  // The configuration is kept in a temporary file, so the user's own settings are not touched.
  TProgramConfig config(dir.filePath("General.xml"));
  config.GUI.DarkTheme = true;
  config.Behaviour.CheckForNewReleasesAtStart = false;
  {
    TMainForm form(config, {});
    form.show();
    // The window must be exposed before grabWindow can return its pixels; the wait gives up after
    // 5000 ms.
    ASSERT_TRUE(test::WaitUntil([&] { return form.windowHandle() && form.windowHandle()->isExposed(); }, 5000));
    ASSERT_EQ(TStylesUtils::GetActiveTheme(), "Windows10 SlateGray");
    const QImage shot = form.screen()->grabWindow(form.winId()).toImage();
    ASSERT_FALSE(shot.isNull());
    auto *toolBar = form.findChild<QToolBar *>("MainActionsToolbar");
    ASSERT_NE(toolBar, nullptr);
    int enabled = 0;
    int disabled = 0;
    for (QAction *action : toolBar->actions()) {
      auto *button = qobject_cast<QToolButton *>(toolBar->widgetForAction(action));
      if (action->isSeparator() || button == nullptr)
        continue;
      SCOPED_TRACE(action->text().toStdString());
      // Button rectangle in form coordinates, which match the screenshot's; clipped to the shot so
      // only drawn pixels are measured.
      const QRect area(button->mapTo(&form, QPoint(0, 0)), button->size());
      const double contrast = test::PictureContrast(shot, area.intersected(shot.rect()));
      if (action->isEnabled()) {
        ++enabled;
        EXPECT_GE(contrast, 4.5);
      } else {
        ++disabled;
        EXPECT_GE(contrast, 2.0);
      }
    }
    EXPECT_GT(enabled, 0);
    EXPECT_GT(disabled, 0) << "without a project the project commands are disabled";
  }
  // Restores the default style so that later tests do not run in the dark theme.
  TStylesUtils::TrySetStyle("Windows", false);
  TProgramPaths::SetProgramDirPath(QString());
}

} // namespace
