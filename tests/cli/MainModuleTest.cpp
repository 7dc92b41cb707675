/*
 * Checks that HasDebugSwitch accepts a debug switch led by a slash or dash, in any letter case,
 * after the program name, and rejects longer words and bare words.
 */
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
  // The joined arguments name the case that failed.
  for (const auto &c : cases)
    EXPECT_EQ(TMainModule::HasDebugSwitch(c.Arguments), c.Debug) << c.Arguments.join(' ').toStdString();
}
