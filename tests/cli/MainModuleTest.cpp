#include "cli/MainModule.h"

#include <gtest/gtest.h>

using vantorel::cli::TMainModule;

TEST(MainModule, DebugSwitchInAnyCaseAtAnyPosition) {
  const struct {
    QStringList Arguments;
    bool Debug;
  } cases[] = {
      {{"VantorelCLI", "app.vkr", "/debug"}, true},
      {{"VantorelCLI", "app.vkr", "-DEBUG"}, true},
      {{"VantorelCLI", "/Debug", "app.vkr"}, true},
      {{"VantorelCLI", "app.vkr"}, false},
      {{"VantorelCLI", "app.vkr", "/debugger"}, false},
      {{"VantorelCLI", "app.vkr", "debug"}, false},
      {{"/debug"}, false},
  };
  for (const auto &c : cases)
    EXPECT_EQ(TMainModule::HasDebugSwitch(c.Arguments), c.Debug) << c.Arguments.join(' ').toStdString();
}

TEST(MainModule, ElapsedTimeFormat) {
  EXPECT_EQ(TMainModule::FormatElapsed(4500), "00:00:04.500");
  EXPECT_EQ(TMainModule::FormatElapsed(0), "00:00:00.000");
  EXPECT_EQ(TMainModule::FormatElapsed(((25 * 60 + 1) * 60 + 2) * 1000 + 7), "25:01:02.007");
}
