/*
 * Writes a two-member archive under a password, opens it with TAppArchiveFiles and checks that
 * members are found by name with only ASCII letters matched in any case. Absent names and a bare
 * folder name find nothing.
 */
#include "runtime/host/AppArchiveFiles.h"
#include "shared/archive/AppArchiveReader.h"
#include "shared/archive/AppArchiveWriter.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vantorel;

TEST(AppArchiveFiles, FindsMembersOfAnArchiveWeWroteWithAsciiCaseIgnored) {
  QTemporaryDir dir;
  const QString path = dir.path() + "/app.zip";
  auto writer = TAppArchiveWriter::Create(path, "secret");
  ASSERT_TRUE(writer);
  ASSERT_TRUE((*writer)->AddBytes("<p>index</p>", "myapp/Index.html"));
  ASSERT_TRUE((*writer)->AddBytes("é", "myapp/Café/Été.txt"));
  ASSERT_TRUE((*writer)->Close());
  TAppArchiveReader reader;
  ASSERT_TRUE(reader.Open(test::ReadAll(path), "secret"));
  const TAppArchiveFiles files(reader);
  EXPECT_EQ(files.ReadMember("myapp/index.HTML"), QByteArray("<p>index</p>"));
  EXPECT_EQ(files.ReadMember("MYAPP/Café/Été.txt"), QByteArray("é"));
  // Here the accented letters differ in case from the stored name, so no member matches.
  EXPECT_FALSE(files.ReadMember("myapp/café/été.txt")) << "only ASCII letters match in any case";
  EXPECT_FALSE(files.ReadMember("myapp/missing.html"));
  EXPECT_FALSE(files.ReadMember("myapp"));
}
