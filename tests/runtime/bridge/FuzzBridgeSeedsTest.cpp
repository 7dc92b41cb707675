#include "fuzz/FuzzBridge.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace vantorel::test;

// Every kept input of the bridge's fuzz target, the hostile ones it found included, through the same checks.
TEST(FuzzBridgeSeeds, EveryKeptInputPassesTheBridgesChecks) {
  vantorel::fuzz::TBridgeFuzzer fuzzer;
  const QDir seeds(FixturesDir() + QStringLiteral("../fuzz/seeds/Bridge"));
  const QStringList files = seeds.entryList(QDir::Files);
  ASSERT_FALSE(files.isEmpty());
  for (const QString &file : files)
    EXPECT_TRUE(fuzzer.Check(ReadAll(seeds.filePath(file)))) << file.toStdString();
}
