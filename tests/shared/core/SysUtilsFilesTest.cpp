#include "shared/core/SysUtils.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using vantorel::TSysUtils;
using vantorel::test::ReadAll;
using vantorel::test::WriteAll;

namespace {

// A small tree: a file, a hidden file and a nested folder.
void MakeTree(const QString &root) {
  QDir().mkpath(root + "/sub/deeper");
  WriteAll(root + "/top.txt", "top");
  WriteAll(root + "/.hidden", "hidden");
  WriteAll(root + "/sub/deeper/leaf.bin", QByteArray(3 << 20, 'x'));
}

class SysUtilsFiles : public ::testing::Test {
protected:
  QTemporaryDir Dir;
  QString Path(const QString &name) const { return Dir.filePath(name); }
};

TEST_F(SysUtilsFiles, DeleteDirectoryRefusesDangerousPaths) {
  const QString previous = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(Dir.path()));
  MakeTree(Path(u"victim"_qs));
  for (const QString &path : {u""_qs, u"victim"_qs, u"./victim/"_qs, u"/"_qs, u"//"_qs, u"/.."_qs, u"/tmp/../"_qs,
                              u"/../.."_qs}) {
    SCOPED_TRACE(path.toStdString());
    EXPECT_FALSE(TSysUtils::DeleteDirectory(path));
  }
  QDir::setCurrent(previous);
  EXPECT_TRUE(QFileInfo::exists(Path(u"victim/sub/deeper/leaf.bin"_qs)));
  EXPECT_TRUE(QFileInfo::exists(u"/tmp"_qs));
}

TEST_F(SysUtilsFiles, DeleteDirectoryRemovesTheWholeTree) {
  MakeTree(Path(u"gone"_qs));
  EXPECT_TRUE(TSysUtils::DeleteDirectory(Path(u"gone/"_qs)));
  EXPECT_FALSE(QFileInfo::exists(Path(u"gone"_qs)));
  EXPECT_FALSE(TSysUtils::DeleteDirectory(Path(u"gone"_qs))) << "nothing left to delete";

  WriteAll(Path(u"file.txt"_qs), "keep");
  EXPECT_FALSE(TSysUtils::DeleteDirectory(Path(u"file.txt"_qs)));
  EXPECT_EQ(ReadAll(Path(u"file.txt"_qs)), "keep");
}

// A link to a folder goes, the folder it points to stays as it was.
TEST_F(SysUtilsFiles, DeleteDirectoryRemovesOnlyALink) {
  MakeTree(Path(u"target"_qs));
  ASSERT_TRUE(QFile::link(Path(u"target"_qs), Path(u"link"_qs)));
  MakeTree(Path(u"holder"_qs));
  ASSERT_TRUE(QFile::link(Path(u"target"_qs), Path(u"holder/inner-link"_qs)));

  EXPECT_TRUE(TSysUtils::DeleteDirectory(Path(u"link"_qs)));
  EXPECT_FALSE(QFileInfo(Path(u"link"_qs)).isSymLink());
  EXPECT_TRUE(TSysUtils::DeleteDirectory(Path(u"holder"_qs)));
  EXPECT_EQ(ReadAll(Path(u"target/top.txt"_qs)), "top");
  EXPECT_TRUE(QFileInfo::exists(Path(u"target/sub/deeper/leaf.bin"_qs)));
}

TEST_F(SysUtilsFiles, CopyDirectoryCopiesEverything) {
  MakeTree(Path(u"from"_qs));
  ASSERT_TRUE(TSysUtils::CopyDirectory(Path(u"from"_qs), Path(u"to/nested"_qs)));
  for (const QString &name : {u"top.txt"_qs, u".hidden"_qs, u"sub/deeper/leaf.bin"_qs})
    EXPECT_EQ(ReadAll(Path("to/nested/" + name)), ReadAll(Path("from/" + name))) << name.toStdString();
}

TEST_F(SysUtilsFiles, CopyDirectoryMergesAndReplaces) {
  MakeTree(Path(u"from"_qs));
  QDir().mkpath(Path(u"to"_qs));
  WriteAll(Path(u"to/top.txt"_qs), "old");
  WriteAll(Path(u"to/mine.txt"_qs), "mine");
  ASSERT_TRUE(TSysUtils::CopyDirectory(Path(u"from/"_qs), Path(u"to/"_qs)));
  EXPECT_EQ(ReadAll(Path(u"to/top.txt"_qs)), "top");
  EXPECT_EQ(ReadAll(Path(u"to/mine.txt"_qs)), "mine");
}

TEST_F(SysUtilsFiles, CopyDirectoryRefusals) {
  MakeTree(Path(u"from"_qs));
  EXPECT_FALSE(TSysUtils::CopyDirectory(Path(u"from"_qs), Path(u"from/inside"_qs))) << "would copy itself for ever";
  EXPECT_FALSE(QFileInfo::exists(Path(u"from/inside"_qs)));
  EXPECT_FALSE(TSysUtils::CopyDirectory(Path(u"from"_qs), Path(u"from"_qs)));
  EXPECT_FALSE(TSysUtils::CopyDirectory(Path(u"missing"_qs), Path(u"to"_qs)));
  EXPECT_FALSE(TSysUtils::CopyDirectory(QString(), Path(u"to"_qs)));
  // A sibling whose name merely begins like the source is no destination inside it.
  EXPECT_TRUE(TSysUtils::CopyDirectory(Path(u"from"_qs), Path(u"from-copy"_qs)));
}

TEST(SysUtilsPaths, ExpandFileNameRelBaseDir) {
  const struct {
    QString FileName, BaseDir, Expected;
  } cases[] = {
      {u"../images/icon.png"_qs, u"/home/u/app/"_qs, u"/home/u/images/icon.png"_qs},
      {u"../images/icon.png"_qs, u"/home/u/app"_qs, u"/home/u/images/icon.png"_qs},
      {u"./sub/../index.html"_qs, u"/srv/site/"_qs, u"/srv/site/index.html"_qs},
      {u"/etc/hosts"_qs, u"/home/u/"_qs, u"/etc/hosts"_qs},
      {u"/a/./b/../c/"_qs, u"/ignored/"_qs, u"/a/c/"_qs},
      {u""_qs, u"/home/u/app/"_qs, u"/home/u/app/"_qs},
      {u"../../../../x"_qs, u"/a/"_qs, u"/x"_qs},
      {u"x/../y"_qs, u""_qs, u"y"_qs},
  };
  for (const auto &row : cases) {
    SCOPED_TRACE((row.FileName + " | " + row.BaseDir).toStdString());
    EXPECT_EQ(TSysUtils::ExpandFileNameRelBaseDir(row.FileName, row.BaseDir), row.Expected);
  }
}

TEST(SysUtilsPaths, GetParentDirPath) {
  const struct {
    QString Path, Expected;
  } cases[] = {
      {u"/a/b"_qs, u"/a/"_qs},
      {u"/a/b/"_qs, u"/a/"_qs},
      {u"/a/b/../c"_qs, u"/a/"_qs},
      {u"/a"_qs, u"/"_qs},
      {u"/"_qs, u"/"_qs},
      {u"x/y"_qs, QDir::currentPath() + u"/x/"_qs},
  };
  for (const auto &row : cases) {
    SCOPED_TRACE(row.Path.toStdString());
    EXPECT_EQ(TSysUtils::GetParentDirPath(row.Path), row.Expected);
  }
}

} // namespace
