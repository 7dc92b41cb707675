#include "shared/core/SysUtils.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

#include <chrono>

#include <unistd.h>
#include <filesystem>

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
  {
    const vantorel::test::TWorkingFolder inDir(Dir.path());
    ASSERT_TRUE(inDir.Entered());
    MakeTree(Path(u"victim"_qs));
    for (const QString &path : {u""_qs, u"victim"_qs, u"./victim/"_qs, u"/"_qs, u"//"_qs, u"/.."_qs, u"/tmp/../"_qs,
                                u"/../.."_qs}) {
      SCOPED_TRACE(path.toStdString());
      EXPECT_FALSE(TSysUtils::DeleteDirectory(path));
    }
  }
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

// A link inside a folder that cannot be written to: the removal fails, and the file the link points to keeps its
// permissions (a removal that makes what it cannot remove writable would change that file).
TEST_F(SysUtilsFiles, DeleteDirectoryChangesNothingOutsideTheFolder) {
  if (::geteuid() == 0)
    GTEST_SKIP() << "a folder's mode keeps no one but root out";
  WriteAll(Path(u"outside.txt"_qs), "keep");
  QFile::setPermissions(Path(u"outside.txt"_qs), QFile::ReadOwner);
  QDir(Dir.path()).mkpath(u"gone/locked"_qs);
  ASSERT_TRUE(QFile::link(Path(u"outside.txt"_qs), Path(u"gone/locked/link"_qs)));
  QFile::setPermissions(Path(u"gone/locked"_qs), QFile::ReadOwner | QFile::ExeOwner);
  EXPECT_FALSE(TSysUtils::DeleteDirectory(Path(u"gone"_qs)));
  QFile::setPermissions(Path(u"gone/locked"_qs), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  EXPECT_EQ(QFile::permissions(Path(u"outside.txt"_qs)) & QFile::WriteOwner, 0);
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

TEST_F(SysUtilsFiles, CopyFileWritesAWholeCopy) {
  WriteAll(Path(u"a.txt"_qs), "alpha");
  QDir().mkpath(Path(u"into"_qs));
  WriteAll(Path(u"old.txt"_qs), "a longer old text");

  EXPECT_TRUE(TSysUtils::CopyFile(Path(u"a.txt"_qs), Path(u"b.txt"_qs)));
  EXPECT_TRUE(TSysUtils::CopyFile(Path(u"a.txt"_qs), Path(u"old.txt"_qs)));
  EXPECT_TRUE(TSysUtils::CopyFile(Path(u"a.txt"_qs), Path(u"into"_qs)));
  // Onto itself: the text must survive the copy.
  EXPECT_TRUE(TSysUtils::CopyFile(Path(u"a.txt"_qs), Path(u"a.txt"_qs)));
  for (const QString &name : {u"a.txt"_qs, u"b.txt"_qs, u"old.txt"_qs, u"into/a.txt"_qs})
    EXPECT_EQ(ReadAll(Path(name)), "alpha") << name.toStdString();

  EXPECT_FALSE(TSysUtils::CopyFile(Path(u"missing"_qs), Path(u"c.txt"_qs)));
  EXPECT_FALSE(TSysUtils::CopyFile(Path(u"into"_qs), Path(u"c"_qs))) << "folders are not copied";
  EXPECT_FALSE(TSysUtils::CopyFile(Path(u"a.txt"_qs), Path(u"no/such/folder/c.txt"_qs)));
  EXPECT_FALSE(QFileInfo::exists(Path(u"c.txt"_qs)));
  EXPECT_FALSE(QFileInfo::exists(Path(u"c"_qs)));
}

// A folder of files, hidden ones, folders whose names look like files, and things that are not plain files.
class SysUtilsListing : public SysUtilsFiles {
protected:
  void SetUp() override {
    QDir().mkpath(Path(u"root/sub"_qs));
    QDir().mkpath(Path(u"root/Folder.txt"_qs));
    QDir().mkpath(Path(u"root/.hiddendir"_qs));
    WriteAll(Path(u"root/b.txt"_qs), "12345");
    WriteAll(Path(u"root/A.TXT"_qs), "123");
    WriteAll(Path(u"root/.hidden"_qs), "1");
    WriteAll(Path(u"root/noext"_qs), "");
    WriteAll(Path(u"root/sub/inner.txt"_qs), QByteArray(1000, 'x'));
    QFile::link(Path(u"root/sub"_qs), Path(u"root/dirlink"_qs));
    QFile::link(Path(u"root/gone"_qs), Path(u"root/dangling.txt"_qs));
  }
  QString Root() const { return Path(u"root"_qs); }
};

TEST_F(SysUtilsListing, GetDirectoryFilesListsFoldersThenFilesByMask) {
  const QString r = Root() + u"/"_qs;
  const struct {
    QString RootDir;
    bool IncludeDirs;
    QString Mask;
    QStringList Expected;
  } cases[] = {
      {Root(), true, u"*.txt"_qs, {r + u"Folder.txt"_qs, r + u"A.TXT"_qs, r + u"b.txt"_qs, r + u"dangling.txt"_qs}},
      {r, false, u"*.txt"_qs, {r + u"A.TXT"_qs, r + u"b.txt"_qs, r + u"dangling.txt"_qs}},
      {Root(), true, u"*.*"_qs,
       {r + u".hiddendir"_qs, r + u"dirlink"_qs, r + u"Folder.txt"_qs, r + u"sub"_qs, r + u".hidden"_qs,
        r + u"A.TXT"_qs, r + u"b.txt"_qs, r + u"dangling.txt"_qs, r + u"noext"_qs}},
      {Root(), true, u"?.txt"_qs, {r + u"A.TXT"_qs, r + u"b.txt"_qs}},
      {Root(), true, u"inner.txt"_qs, {}},
      // The system's file search rules: "name.*" finds "name", "[" is no set.
      {Root(), false, u"noext.*"_qs, {r + u"noext"_qs}},
      {Root(), false, u"[ab].txt"_qs, {}},
      {Path(u"missing"_qs), true, u"*.*"_qs, {}},
      {Path(u"root/b.txt"_qs), true, u"*.*"_qs, {}},
      {u""_qs, true, u"*.*"_qs, {}},
  };
  for (const auto &row : cases) {
    SCOPED_TRACE((row.RootDir + u" "_qs + row.Mask).toStdString());
    EXPECT_EQ(TSysUtils::GetDirectoryFiles(row.RootDir, row.IncludeDirs, row.Mask), row.Expected);
  }
}

TEST_F(SysUtilsListing, SizesOfFilesAndFolders) {
  const struct {
    QString Path;
    qint64 Expected;
  } files[] = {
      {u"root/b.txt"_qs, 5},
      {u"root/sub"_qs, 0},
      {u"root/dangling.txt"_qs, 0},
      {u"root/missing.txt"_qs, -1},
      {u"root/?.txt"_qs, 3}, // the first match by name is A.TXT
      {u"root/*.txt"_qs, 0}, // folders come first: Folder.txt
      {u"root/s?b/*.txt"_qs, -1},
      {u"root/sub/*.txt"_qs, 1000},
      {u"root/*.none"_qs, -1},
      {u""_qs, -1},
  };
  for (const auto &row : files) {
    SCOPED_TRACE(row.Path.toStdString());
    EXPECT_EQ(TSysUtils::GetSizeOfFile(row.Path.isEmpty() ? QString() : Path(row.Path)), row.Expected);
  }
  // A name that holds a wildcard character is looked up as it is first.
  WriteAll(Path(u"root/sub/star*"_qs), "1234567");
  EXPECT_EQ(TSysUtils::GetSizeOfFile(Path(u"root/sub/star*"_qs)), 7);

  // Only the files directly in the folder count.
  EXPECT_EQ(TSysUtils::GetSizeOfDir(Root(), true), 5 + 3 + 1);
  EXPECT_EQ(TSysUtils::GetSizeOfDir(Root(), false), 5 + 3 + 1);
  EXPECT_EQ(TSysUtils::GetSizeOfDir(Path(u"missing"_qs), true), 0);

  EXPECT_EQ(TSysUtils::GetSubdirectoriesCount(Root()), 4);
  EXPECT_EQ(TSysUtils::GetSubdirectoriesCount(Path(u"root/sub"_qs)), 0);
  EXPECT_EQ(TSysUtils::GetSubdirectoriesCount(Path(u"missing"_qs)), 0);
  EXPECT_EQ(TSysUtils::GetSubdirectoriesCount(Path(u"root/b.txt"_qs)), 0);
}

TEST_F(SysUtilsFiles, GetSizeOfFileHoldsSizesBeyond32Bits) {
  QFile big(Path(u"big.bin"_qs));
  ASSERT_TRUE(big.open(QIODevice::WriteOnly));
  if (!big.resize(qint64(5) << 30))
    GTEST_SKIP() << "the file system takes no sparse file of 5 GiB";
  big.close();
  EXPECT_EQ(TSysUtils::GetSizeOfFile(big.fileName()), qint64(5) << 30);
}

TEST_F(SysUtilsFiles, FilesHaveSameDateTimeWithinAMillisecond) {
  using namespace std::chrono_literals;
  WriteAll(Path(u"one"_qs), "1");
  WriteAll(Path(u"two"_qs), "2");
  const std::filesystem::path one = Path(u"one"_qs).toStdString();
  const std::filesystem::path two = Path(u"two"_qs).toStdString();
  const auto base = std::filesystem::last_write_time(one);
  const struct {
    std::chrono::microseconds Apart;
    bool Same;
  } cases[] = {{0us, true}, {999us, true}, {-999us, true}, {1000us, false}, {-1000us, false}, {2s, false}};
  for (const auto &row : cases) {
    SCOPED_TRACE(row.Apart.count());
    std::filesystem::last_write_time(two, base + row.Apart);
    const auto same = TSysUtils::FilesHaveSameDateTime(Path(u"one"_qs), Path(u"two"_qs));
    ASSERT_TRUE(same.has_value()) << same.error().toStdString();
    EXPECT_EQ(*same, row.Same);
  }

  const auto missing = TSysUtils::FilesHaveSameDateTime(Path(u"one"_qs), Path(u"missing"_qs));
  ASSERT_FALSE(missing.has_value());
  EXPECT_TRUE(missing.error().contains(Path(u"missing"_qs))) << missing.error().toStdString();
  EXPECT_FALSE(TSysUtils::FilesHaveSameDateTime(Path(u"missing"_qs), Path(u"one"_qs)).has_value());
}

TEST_F(SysUtilsFiles, GetLnkFilePathFollowsLinksAndLaunchers) {
  WriteAll(Path(u"target.txt"_qs), "t");
  ASSERT_TRUE(QFile::link(u"target.txt"_qs, Path(u"relative-link"_qs)));
  ASSERT_TRUE(QFile::link(Path(u"nowhere"_qs), Path(u"dangling-link"_qs)));
  const QString shell = QStandardPaths::findExecutable(u"sh"_qs);
  const struct {
    QByteArray Launcher;
    QString Expected;
  } launchers[] = {
      {"[Desktop Entry]\nType=Link\nURL=file://" + QUrl::toPercentEncoding(Path(u"my doc.pdf"_qs), "/") + "\n",
       Path(u"my doc.pdf"_qs)},
      {"# comment\n\n[Desktop Entry]\nName=Site\nType=Link\nURL=https://example.org/a?b=c\n",
       u"https://example.org/a?b=c"_qs},
      {"[Desktop Entry]\nType=Application\nExec=/opt/app/run --flag %U\n", u"/opt/app/run"_qs},
      // An escaped space is still a space between arguments; only quotes keep one in the program.
      {"[Desktop Entry]\nType=Application\nExec=/opt/My\\sApp/run\n", u"/opt/My"_qs},
      {"[Desktop Entry]\nType=Application\nExec=\"/opt/my \\\\\"quoted\\\\\" app/run\" %f\n",
       u"/opt/my \"quoted\" app/run"_qs},
      {"[Desktop Entry]\nType=Application\nExec=sh -c true\n", shell},
      {"[Desktop Entry]\nType=Application\nExec=no-such-program-here %f\n", u"no-such-program-here"_qs},
      {"[Desktop Entry]\nType=Application\nExec=\"/opt/unclosed\n", u""_qs},
      // Only the first group counts, and it must be the entry's own.
      {"[Desktop Entry]\nType=Directory\n[Other]\nType=Link\nURL=https://x\n", u""_qs},
      {"[Other]\n[Desktop Entry]\nType=Link\nURL=https://x\n", u""_qs},
      {"Type=Link\nURL=https://x\n", u""_qs},
      {"just text", u""_qs},
  };
  for (const auto &row : launchers) {
    SCOPED_TRACE(row.Launcher.toStdString());
    WriteAll(Path(u"entry.desktop"_qs), row.Launcher);
    EXPECT_EQ(TSysUtils::GetLnkFilePath(Path(u"entry.desktop"_qs)), row.Expected);
  }

  EXPECT_EQ(TSysUtils::GetLnkFilePath(Path(u"relative-link"_qs)), Path(u"target.txt"_qs));
  EXPECT_EQ(TSysUtils::GetLnkFilePath(Path(u"dangling-link"_qs)), Path(u"nowhere"_qs));
  EXPECT_EQ(TSysUtils::GetLnkFilePath(Path(u"target.txt"_qs)), QString());
  EXPECT_EQ(TSysUtils::GetLnkFilePath(Path(u"missing"_qs)), QString());
  EXPECT_EQ(TSysUtils::GetLnkFilePath(Dir.path()), QString());
}

TEST(SysUtilsPaths, IsValidFilePathByTheSystemsLimits) {
  const QString name255(255, u'n');
  const QString deepPath = u"/"_qs + QString(200, u'd').append(u'/').repeated(20); // 4021 bytes
  const struct {
    QString Path;
    bool Valid;
  } cases[] = {
      {u"/tmp/a.txt"_qs, true},
      {u"relative/name"_qs, true},
      {u"/"_qs, true},
      {u"a:b*?|<>\\\".txt"_qs, true},
      {u"/tmp/"_qs + name255, true},
      {u"/tmp/"_qs + name255 + u"x"_qs, false},
      {u"/tmp/"_qs + QString(128, u'é'), false}, // 256 bytes
      {deepPath, true},
      {deepPath + QString(200, u'd'), false},
      {u""_qs, false},
      {u"a"_qs + QChar(0) + u"b"_qs, false},
      {u"bad"_qs + QChar(0xD800), false},
  };
  for (const auto &row : cases) {
    SCOPED_TRACE(row.Path.left(60).toStdString());
    EXPECT_EQ(TSysUtils::IsValidFilePath(row.Path), row.Valid);
  }
  EXPECT_TRUE(TSysUtils::IsValidFilePath(QDir::currentPath())) << "an existing path is a valid one";
}

TEST_F(SysUtilsFiles, RemoveUTFBoomFromFileTakesOffOneMark) {
  const QByteArray bom("\xEF\xBB\xBF");
  const QByteArray large(5 << 19, 'L'); // more than one chunk of the copy
  const struct {
    QByteArray Before, After;
  } cases[] = {
      {bom + "hello", "hello"}, {bom, ""},         {bom + bom + "x", bom + "x"}, {"hello", "hello"},
      {"\xEF\xBB", "\xEF\xBB"}, {"", ""},          {bom + large, large},         {"x" + bom, "x" + bom},
  };
  for (const auto &row : cases) {
    SCOPED_TRACE(row.Before.left(8).toHex().toStdString());
    WriteAll(Path(u"text.txt"_qs), row.Before);
    const auto removed = TSysUtils::RemoveUTFBoomFromFile(Path(u"text.txt"_qs));
    EXPECT_TRUE(removed) << removed.error().toStdString();
    EXPECT_EQ(ReadAll(Path(u"text.txt"_qs)), row.After);
  }

  const QString script = Path(u"run.sh"_qs);
  WriteAll(script, bom + "#!/bin/sh\n");
  const auto executable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
  ASSERT_TRUE(QFile::setPermissions(script, executable));
  const auto removed = TSysUtils::RemoveUTFBoomFromFile(script);
  EXPECT_TRUE(removed) << removed.error().toStdString();
  EXPECT_EQ(ReadAll(script), "#!/bin/sh\n");
  EXPECT_EQ(QFile::permissions(script) & 0x7077, executable) << "the rewrite keeps the file's permissions";

  const auto missing = TSysUtils::RemoveUTFBoomFromFile(Path(u"missing"_qs));
  ASSERT_FALSE(missing);
  EXPECT_TRUE(missing.error().startsWith("\"" + Path(u"missing"_qs) + "\" cannot be read: "))
      << missing.error().toStdString();
  EXPECT_FALSE(QFileInfo::exists(Path(u"missing"_qs)));
}

} // namespace
