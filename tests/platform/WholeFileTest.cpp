/*
 * Checks writing a whole file in one step. The new contents replace the old ones and the file
 * keeps its permissions. A fill callback that fails leaves the old file and no temporary file
 * behind. Parent folders are made only with MakeFolders, and OwnerOnly takes read access away from
 * group and others. Each test works on a file named "file" inside its own temporary folder.
 */
#include "platform/WholeFile.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vantorel::platform;
using vantorel::test::ReadAll;
using vantorel::test::WriteAll;

namespace {

// Read, write and execute for the owner, plus Qt's User flags for the current user's access, so
// testFlags checks all six.
const QFileDevice::Permissions Executable = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                            QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser;

class WholeFileTest : public ::testing::Test {
protected:
  QTemporaryDir Dir;
  // Dir is declared first, so it exists before its path is taken here.
  QString Path = Dir.filePath(QStringLiteral("file"));
};

} // namespace

// Programs are rewritten through here: they must stay runnable.
TEST_F(WholeFileTest, ReplacesTheContentsAndKeepsTheFilesPermissions) {
  WriteAll(Path, "old and longer");
  ASSERT_TRUE(QFile::setPermissions(Path, Executable));
  const auto written = TWholeFile::Write(Path, QByteArray("new"));
  ASSERT_TRUE(written.has_value()) << written.error().Reason.toStdString();
  EXPECT_EQ(ReadAll(Path), "new");
  EXPECT_TRUE(QFile::permissions(Path).testFlags(Executable));
}

TEST_F(WholeFileTest, AFailedFillLeavesTheOldFileAndNoTemporaryFile) {
  WriteAll(Path, "old");
  const auto written = TWholeFile::Write(Path, [](QIODevice &device) -> tl::expected<void, QString> {
    device.write("half of the new");
    return tl::make_unexpected(QStringLiteral("the source ended"));
  });
  ASSERT_FALSE(written.has_value());
  EXPECT_EQ(written.error().Step, TWholeFileError::TStep::Fill);
  EXPECT_EQ(written.error().Reason, QStringLiteral("the source ended"));
  EXPECT_EQ(ReadAll(Path), "old");
  // Hidden entries are listed too, so a temporary file whose name starts with a dot would also
  // show up.
  EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("file")});
}

TEST_F(WholeFileTest, MissingFoldersAreMadeOnlyWhenAsked) {
  const QString nested = Dir.filePath(QStringLiteral("a/b/file"));
  const auto refused = TWholeFile::Write(nested, QByteArray("x"));
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error().Step, TWholeFileError::TStep::Open);
  EXPECT_FALSE(refused.error().Reason.isEmpty());

  ASSERT_TRUE(TWholeFile::Write(nested, QByteArray("x"), {.MakeFolders = true}).has_value());
  EXPECT_EQ(ReadAll(nested), "x");
}

TEST_F(WholeFileTest, OwnerOnlyClosesAFileOthersCouldRead) {
  WriteAll(Path, "old");
  ASSERT_TRUE(QFile::setPermissions(Path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther));
  ASSERT_TRUE(TWholeFile::Write(Path, QByteArray("secret"), {.OwnerOnly = true}).has_value());
  EXPECT_FALSE(QFile::permissions(Path).testAnyFlags(QFileDevice::ReadGroup | QFileDevice::ReadOther));
  EXPECT_EQ(ReadAll(Path), "secret");
}
