#include "ide/app/ActionImages.h"
#include "ide/app/MainActions.h"
#include "ide/docking/DockPanelIds.h"
#include "shared/core/ProgramPaths.h"
#include "support/TestSupport.h"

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
  EXPECT_TRUE(images.Image("no_such_image").isNull());
  TProgramPaths::SetProgramDirPath(QString());
}

} // namespace
