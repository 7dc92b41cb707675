/*
 * Runs every stored seed input of each fuzz target through that target's check, expecting all to
 * pass.
 */
#include "fuzz/FuzzTargets.h"
#include "support/TestSupport.h"

#include <QDir>
#include <gtest/gtest.h>
#include <functional>

using namespace vantorel::test;

// Every kept input of the fuzz targets, the hostile ones they found included, through the same checks.
TEST(FuzzSeeds, EveryKeptInputPassesItsTargetsChecks) {
  const std::pair<const char *, std::function<bool(const QByteArray &)>> targets[] = {
      {"ImageEnd", vantorel::fuzz::ImageEnd},     {"ResourceSection", vantorel::fuzz::ResourceSection},
      {"AppIni", vantorel::fuzz::AppIni},         {"IconFile", vantorel::fuzz::IconFile},
      {"AppArchive", vantorel::fuzz::AppArchive}, {"JsonText", vantorel::fuzz::JsonText},
  };
  for (const auto &[name, check] : targets) {
    // Each target's seeds lie in ../fuzz/seeds/ under its name, relative to the fixtures
    // directory.
    const QDir seeds(FixturesDir() + QStringLiteral("../fuzz/seeds/") + QLatin1String(name));
    const QStringList files = seeds.entryList(QDir::Files);
    // A missing or empty directory fails, so a target cannot pass by having no seeds.
    EXPECT_FALSE(files.isEmpty()) << name;
    for (const QString &file : files)
      EXPECT_TRUE(check(ReadAll(seeds.filePath(file)))) << name << "/" << file.toStdString();
  }
}
