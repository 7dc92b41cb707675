/*
 * Checks the file and path helpers of TSysUtils, each test working in its own temporary folder. It
 * covers deleting and copying folder trees, refusing paths that must not be deleted, path
 * expansion, single-file copies, mask listings, sizes, time stamps, links and launchers, path
 * validity and removing a UTF-8 byte order mark. SysUtilsFiles supplies the folder, and Path
 * builds names inside it. SysUtilsListing builds a fixed folder in SetUp for the listing and size
 * tests. MakeTree gives the delete and copy tests a tree with a hidden file and a file nested two
 * folders down.
 */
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

using namespace Qt::StringLiterals;

using vantorel::TSysUtils;
using vantorel::test::ReadAll;
using vantorel::test::WriteAll;

namespace {

// A small tree: a file, a hidden file and a nested folder.
void MakeTree(const QString &root) {
  // mkpath creates both folder levels at once; the leaf file holds 3 << 20 = 3145728 bytes.
  QDir().mkpath(root + "/sub/deeper");
  WriteAll(root + "/top.txt", "top");
  WriteAll(root + "/.hidden", "hidden");
  WriteAll(root + "/sub/deeper/leaf.bin", QByteArray(3 << 20, 'x'));
}

class SysUtilsFiles : public ::testing::Test {
protected:
  // QTemporaryDir removes the folder and its contents when the test ends.
  QTemporaryDir Dir;
  QString Path(const QString &name) const { return Dir.filePath(name); }
};

// Inside the block the working folder is the temporary one, so the relative "victim" and
// "./victim/" resolve to the real tree. Every path in the list must be refused, including the
// spellings of the root that resolve to "/", such as "/tmp/../" and "/../..".
TEST_F(SysUtilsFiles, DeleteDirectoryRefusesDangerousPaths) {
  {
    const vantorel::test::TWorkingFolder inDir(Dir.path());
    ASSERT_TRUE(inDir.Entered());
    MakeTree(Path(u"victim"_s));
    for (const QString &path :
         {u""_s, u"victim"_s, u"./victim/"_s, u"/"_s, u"//"_s, u"/.."_s, u"/tmp/../"_s, u"/../.."_s}) {
      SCOPED_TRACE(path.toStdString());
      EXPECT_FALSE(TSysUtils::DeleteDirectory(path));
    }
  }
  // The leaf file, checked after the block, and /tmp both still existing show that no refusal
  // deleted anything.
  EXPECT_TRUE(QFileInfo::exists(Path(u"victim/sub/deeper/leaf.bin"_s)));
  EXPECT_TRUE(QFileInfo::exists(u"/tmp"_s));
}

// A trailing slash is accepted. Deleting again returns false because nothing is left, and a plain
// file is refused and keeps its text.
TEST_F(SysUtilsFiles, DeleteDirectoryRemovesTheWholeTree) {
  MakeTree(Path(u"gone"_s));
  EXPECT_TRUE(TSysUtils::DeleteDirectory(Path(u"gone/"_s)));
  EXPECT_FALSE(QFileInfo::exists(Path(u"gone"_s)));
  EXPECT_FALSE(TSysUtils::DeleteDirectory(Path(u"gone"_s))) << "nothing left to delete";

  WriteAll(Path(u"file.txt"_s), "keep");
  EXPECT_FALSE(TSysUtils::DeleteDirectory(Path(u"file.txt"_s)));
  EXPECT_EQ(ReadAll(Path(u"file.txt"_s)), "keep");
}

// A link to a folder goes, the folder it points to stays as it was.
TEST_F(SysUtilsFiles, DeleteDirectoryRemovesOnlyALink) {
  // One link points straight at the target, and a second sits inside holder. Removing holder must
  // not go down through inner-link into the target.
  MakeTree(Path(u"target"_s));
  ASSERT_TRUE(QFile::link(Path(u"target"_s), Path(u"link"_s)));
  MakeTree(Path(u"holder"_s));
  ASSERT_TRUE(QFile::link(Path(u"target"_s), Path(u"holder/inner-link"_s)));

  EXPECT_TRUE(TSysUtils::DeleteDirectory(Path(u"link"_s)));
  // isSymLink looks at the link itself, so false means the link is gone, not merely that its
  // target went.
  EXPECT_FALSE(QFileInfo(Path(u"link"_s)).isSymLink());
  EXPECT_TRUE(TSysUtils::DeleteDirectory(Path(u"holder"_s)));
  EXPECT_EQ(ReadAll(Path(u"target/top.txt"_s)), "top");
  EXPECT_TRUE(QFileInfo::exists(Path(u"target/sub/deeper/leaf.bin"_s)));
}

// A link inside a folder that cannot be written to: the removal fails, and the file the link points to keeps its
// permissions (a removal that makes what it cannot remove writable would change that file).
TEST_F(SysUtilsFiles, DeleteDirectoryChangesNothingOutsideTheFolder) {
  // Root ignores folder modes, so the locked folder would not make the removal fail.
  if (::geteuid() == 0)
    GTEST_SKIP() << "a folder's mode keeps no one but root out";
  WriteAll(Path(u"outside.txt"_s), "keep");
  // The read-only file lies outside the tree. The link to it sits in a folder with no write bit,
  // so the link cannot be unlinked.
  QFile::setPermissions(Path(u"outside.txt"_s), QFile::ReadOwner);
  QDir(Dir.path()).mkpath(u"gone/locked"_s);
  ASSERT_TRUE(QFile::link(Path(u"outside.txt"_s), Path(u"gone/locked/link"_s)));
  QFile::setPermissions(Path(u"gone/locked"_s), QFile::ReadOwner | QFile::ExeOwner);
  EXPECT_FALSE(TSysUtils::DeleteDirectory(Path(u"gone"_s)));
  // The write bit is given back so the temporary folder can be removed at the end; outside.txt
  // must still lack the owner's write bit.
  QFile::setPermissions(Path(u"gone/locked"_s), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  EXPECT_EQ(QFile::permissions(Path(u"outside.txt"_s)) & QFile::WriteOwner, 0);
}

// The missing "to" and "to/nested" are both created; the hidden file and the nested 3 MiB file
// must match byte for byte.
TEST_F(SysUtilsFiles, CopyDirectoryCopiesEverything) {
  MakeTree(Path(u"from"_s));
  ASSERT_TRUE(TSysUtils::CopyDirectory(Path(u"from"_s), Path(u"to/nested"_s)));
  for (const QString &name : {u"top.txt"_s, u".hidden"_s, u"sub/deeper/leaf.bin"_s})
    EXPECT_EQ(ReadAll(Path("to/nested/" + name)), ReadAll(Path("from/" + name))) << name.toStdString();
}

// Files already in the destination are replaced by the source's, and files only the destination
// has stay; both paths end in a slash.
TEST_F(SysUtilsFiles, CopyDirectoryMergesAndReplaces) {
  MakeTree(Path(u"from"_s));
  QDir().mkpath(Path(u"to"_s));
  WriteAll(Path(u"to/top.txt"_s), "old");
  WriteAll(Path(u"to/mine.txt"_s), "mine");
  ASSERT_TRUE(TSysUtils::CopyDirectory(Path(u"from/"_s), Path(u"to/"_s)));
  EXPECT_EQ(ReadAll(Path(u"to/top.txt"_s)), "top");
  EXPECT_EQ(ReadAll(Path(u"to/mine.txt"_s)), "mine");
}

TEST_F(SysUtilsFiles, CopyDirectoryRefusals) {
  MakeTree(Path(u"from"_s));
  // A destination inside the source, the source itself, a missing source and an empty name are
  // each refused, and nothing is created inside the source.
  EXPECT_FALSE(TSysUtils::CopyDirectory(Path(u"from"_s), Path(u"from/inside"_s))) << "would copy itself for ever";
  EXPECT_FALSE(QFileInfo::exists(Path(u"from/inside"_s)));
  EXPECT_FALSE(TSysUtils::CopyDirectory(Path(u"from"_s), Path(u"from"_s)));
  EXPECT_FALSE(TSysUtils::CopyDirectory(Path(u"missing"_s), Path(u"to"_s)));
  EXPECT_FALSE(TSysUtils::CopyDirectory(QString(), Path(u"to"_s)));
  // A sibling whose name merely begins like the source is no destination inside it.
  EXPECT_TRUE(TSysUtils::CopyDirectory(Path(u"from"_s), Path(u"from-copy"_s)));
}

// Relative names are joined to the base folder, with or without its trailing slash, and "." and
// ".." are then resolved. Absolute names ignore the base, and a trailing slash on the name is
// kept. An empty name gives the base. ".." beyond the root stops at "/", so "/a/" with
// "../../../../x" gives "/x". An empty base leaves a relative result.
TEST(SysUtilsPaths, ExpandFileNameRelBaseDir) {
  const struct {
    QString FileName, BaseDir, Expected;
  } cases[] = {
      {u"../images/icon.png"_s, u"/home/u/app/"_s, u"/home/u/images/icon.png"_s},
      {u"../images/icon.png"_s, u"/home/u/app"_s, u"/home/u/images/icon.png"_s},
      {u"./sub/../index.html"_s, u"/srv/site/"_s, u"/srv/site/index.html"_s},
      {u"/etc/hosts"_s, u"/home/u/"_s, u"/etc/hosts"_s},
      {u"/a/./b/../c/"_s, u"/ignored/"_s, u"/a/c/"_s},
      {u""_s, u"/home/u/app/"_s, u"/home/u/app/"_s},
      {u"../../../../x"_s, u"/a/"_s, u"/x"_s},
      {u"x/../y"_s, u""_s, u"y"_s},
  };
  for (const auto &row : cases) {
    SCOPED_TRACE((row.FileName + " | " + row.BaseDir).toStdString());
    EXPECT_EQ(TSysUtils::ExpandFileNameRelBaseDir(row.FileName, row.BaseDir), row.Expected);
  }
}

// ".." is resolved before the last part is dropped, so "/a/b/../c" becomes "/a/c" and then "/a/".
// The result ends in a slash, "/" is its own parent, and a relative path is taken from the working
// folder.
TEST(SysUtilsPaths, GetParentDirPath) {
  const struct {
    QString Path, Expected;
  } cases[] = {
      {u"/a/b"_s, u"/a/"_s}, {u"/a/b/"_s, u"/a/"_s}, {u"/a/b/../c"_s, u"/a/"_s},
      {u"/a"_s, u"/"_s},     {u"/"_s, u"/"_s},       {u"x/y"_s, QDir::currentPath() + u"/x/"_s},
  };
  for (const auto &row : cases) {
    SCOPED_TRACE(row.Path.toStdString());
    EXPECT_EQ(TSysUtils::GetParentDirPath(row.Path), row.Expected);
  }
}

// Copying over old.txt must leave exactly "alpha", which is shorter than the old text, so no tail
// may remain. Copying into a folder keeps the source's name, and copying onto itself keeps the
// content.
TEST_F(SysUtilsFiles, CopyFileWritesAWholeCopy) {
  WriteAll(Path(u"a.txt"_s), "alpha");
  QDir().mkpath(Path(u"into"_s));
  WriteAll(Path(u"old.txt"_s), "a longer old text");

  EXPECT_TRUE(TSysUtils::CopyFile(Path(u"a.txt"_s), Path(u"b.txt"_s)));
  EXPECT_TRUE(TSysUtils::CopyFile(Path(u"a.txt"_s), Path(u"old.txt"_s)));
  EXPECT_TRUE(TSysUtils::CopyFile(Path(u"a.txt"_s), Path(u"into"_s)));
  // Onto itself: the text must survive the copy.
  EXPECT_TRUE(TSysUtils::CopyFile(Path(u"a.txt"_s), Path(u"a.txt"_s)));
  for (const QString &name : {u"a.txt"_s, u"b.txt"_s, u"old.txt"_s, u"into/a.txt"_s})
    EXPECT_EQ(ReadAll(Path(name)), "alpha") << name.toStdString();

  // A missing source, a folder as source and a missing destination folder all fail and leave no
  // file behind.
  EXPECT_FALSE(TSysUtils::CopyFile(Path(u"missing"_s), Path(u"c.txt"_s)));
  EXPECT_FALSE(TSysUtils::CopyFile(Path(u"into"_s), Path(u"c"_s))) << "folders are not copied";
  EXPECT_FALSE(TSysUtils::CopyFile(Path(u"a.txt"_s), Path(u"no/such/folder/c.txt"_s)));
  EXPECT_FALSE(QFileInfo::exists(Path(u"c.txt"_s)));
  EXPECT_FALSE(QFileInfo::exists(Path(u"c"_s)));
}

// A folder of files, hidden ones, folders whose names look like files, and things that are not plain files.
class SysUtilsListing : public SysUtilsFiles {
protected:
  // Folder.txt is a folder that matches *.txt, A.TXT differs in case, dirlink links to a folder,
  // and dangling.txt is a link to nothing; the return values of QFile::link are not checked.
  void SetUp() override {
    QDir().mkpath(Path(u"root/sub"_s));
    QDir().mkpath(Path(u"root/Folder.txt"_s));
    QDir().mkpath(Path(u"root/.hiddendir"_s));
    WriteAll(Path(u"root/b.txt"_s), "12345");
    WriteAll(Path(u"root/A.TXT"_s), "123");
    WriteAll(Path(u"root/.hidden"_s), "1");
    WriteAll(Path(u"root/noext"_s), "");
    WriteAll(Path(u"root/sub/inner.txt"_s), QByteArray(1000, 'x'));
    QFile::link(Path(u"root/sub"_s), Path(u"root/dirlink"_s));
    QFile::link(Path(u"root/gone"_s), Path(u"root/dangling.txt"_s));
  }
  QString Root() const { return Path(u"root"_s); }
};

// Folders come first, then files, each group sorted without regard to case: ".hiddendir" <
// "dirlink" < "Folder.txt" < "sub". A link to a folder counts as a folder and a dangling link as a
// file. *.txt matches A.TXT, "?" matches one character, and nothing below the root is listed. A
// missing folder, a file or an empty root give an empty list.
TEST_F(SysUtilsListing, GetDirectoryFilesListsFoldersThenFilesByMask) {
  const QString r = Root() + u"/"_s;
  const struct {
    QString RootDir;
    bool IncludeDirs;
    QString Mask;
    QStringList Expected;
  } cases[] = {
      {Root(), true, u"*.txt"_s, {r + u"Folder.txt"_s, r + u"A.TXT"_s, r + u"b.txt"_s, r + u"dangling.txt"_s}},
      {r, false, u"*.txt"_s, {r + u"A.TXT"_s, r + u"b.txt"_s, r + u"dangling.txt"_s}},
      {Root(),
       true,
       u"*.*"_s,
       {r + u".hiddendir"_s, r + u"dirlink"_s, r + u"Folder.txt"_s, r + u"sub"_s, r + u".hidden"_s, r + u"A.TXT"_s,
        r + u"b.txt"_s, r + u"dangling.txt"_s, r + u"noext"_s}},
      {Root(), true, u"?.txt"_s, {r + u"A.TXT"_s, r + u"b.txt"_s}},
      {Root(), true, u"inner.txt"_s, {}},
      // The system's file search rules: "name.*" finds "name", "[" is no set.
      {Root(), false, u"noext.*"_s, {r + u"noext"_s}},
      {Root(), false, u"[ab].txt"_s, {}},
      {Path(u"missing"_s), true, u"*.*"_s, {}},
      {Path(u"root/b.txt"_s), true, u"*.*"_s, {}},
      {u""_s, true, u"*.*"_s, {}},
  };
  for (const auto &row : cases) {
    SCOPED_TRACE((row.RootDir + u" "_s + row.Mask).toStdString());
    EXPECT_EQ(TSysUtils::GetDirectoryFiles(row.RootDir, row.IncludeDirs, row.Mask), row.Expected);
  }
}

TEST_F(SysUtilsListing, SizesOfFilesAndFolders) {
  const struct {
    QString Path;
    qint64 Expected;
  } files[] = {
      {u"root/b.txt"_s, 5},      {u"root/sub"_s, 0},          {u"root/dangling.txt"_s, 0}, {u"root/missing.txt"_s, -1},
      {u"root/?.txt"_s, 3}, // the first match by name is A.TXT
      {u"root/*.txt"_s, 0}, // folders come first: Folder.txt
      {u"root/s?b/*.txt"_s, -1}, {u"root/sub/*.txt"_s, 1000}, {u"root/*.none"_s, -1},      {u""_s, -1},
  };
  for (const auto &row : files) {
    SCOPED_TRACE(row.Path.toStdString());
    // The empty row passes an empty QString, because Path of an empty name would be the temporary
    // folder itself.
    EXPECT_EQ(TSysUtils::GetSizeOfFile(row.Path.isEmpty() ? QString() : Path(row.Path)), row.Expected);
  }
  // A name that holds a wildcard character is looked up as it is first.
  WriteAll(Path(u"root/sub/star*"_s), "1234567");
  // A file whose name really contains '*' is found directly instead of being taken as a pattern.
  EXPECT_EQ(TSysUtils::GetSizeOfFile(Path(u"root/sub/star*"_s)), 7);

  // Only the files directly in the folder count.
  EXPECT_EQ(TSysUtils::GetSizeOfDir(Root(), true), 5 + 3 + 1);
  // In this tree both values of the second argument give 9: b.txt 5, A.TXT 3 and .hidden 1, while
  // noext and the dangling link add nothing.
  EXPECT_EQ(TSysUtils::GetSizeOfDir(Root(), false), 5 + 3 + 1);
  // A missing folder gives 0, unlike GetSizeOfFile, which gives -1.
  EXPECT_EQ(TSysUtils::GetSizeOfDir(Path(u"missing"_s), true), 0);

  // The four are sub, Folder.txt, .hiddendir and dirlink, so hidden folders and links to folders
  // both count; a missing path or a file gives 0.
  EXPECT_EQ(TSysUtils::GetSubdirectoriesCount(Root()), 4);
  EXPECT_EQ(TSysUtils::GetSubdirectoriesCount(Path(u"root/sub"_s)), 0);
  EXPECT_EQ(TSysUtils::GetSubdirectoriesCount(Path(u"missing"_s)), 0);
  EXPECT_EQ(TSysUtils::GetSubdirectoriesCount(Path(u"root/b.txt"_s)), 0);
}

TEST_F(SysUtilsFiles, GetSizeOfFileHoldsSizesBeyond32Bits) {
  QFile big(Path(u"big.bin"_s));
  ASSERT_TRUE(big.open(QIODevice::WriteOnly));
  // 5 << 30 = 5368709120 bytes, beyond the 32-bit range; the test skips when the file system
  // refuses a file that large.
  if (!big.resize(qint64(5) << 30))
    GTEST_SKIP() << "the file system takes no sparse file of 5 GiB";
  big.close();
  EXPECT_EQ(TSysUtils::GetSizeOfFile(big.fileName()), qint64(5) << 30);
}

// Each row sets two's time relative to one's. Times differing by less than 1000 microseconds in
// either direction count as the same, and exactly 1000 does not. A missing file on either side
// gives an error, and when the second is missing the error names its path.
TEST_F(SysUtilsFiles, FilesHaveSameDateTimeWithinAMillisecond) {
  using namespace std::chrono_literals;
  WriteAll(Path(u"one"_s), "1");
  WriteAll(Path(u"two"_s), "2");
  const std::filesystem::path one = Path(u"one"_s).toStdString();
  const std::filesystem::path two = Path(u"two"_s).toStdString();
  const auto base = std::filesystem::last_write_time(one);
  const struct {
    std::chrono::microseconds Apart;
    bool Same;
  } cases[] = {{0us, true}, {999us, true}, {-999us, true}, {1000us, false}, {-1000us, false}, {2s, false}};
  for (const auto &row : cases) {
    SCOPED_TRACE(row.Apart.count());
    std::filesystem::last_write_time(two, base + row.Apart);
    const auto same = TSysUtils::FilesHaveSameDateTime(Path(u"one"_s), Path(u"two"_s));
    ASSERT_TRUE(same.has_value()) << same.error().toStdString();
    EXPECT_EQ(*same, row.Same);
  }

  const auto missing = TSysUtils::FilesHaveSameDateTime(Path(u"one"_s), Path(u"missing"_s));
  ASSERT_FALSE(missing.has_value());
  EXPECT_TRUE(missing.error().contains(Path(u"missing"_s))) << missing.error().toStdString();
  EXPECT_FALSE(TSysUtils::FilesHaveSameDateTime(Path(u"missing"_s), Path(u"one"_s)).has_value());
}

// A symbolic link gives its target made absolute against the link's folder, even when that target
// does not exist. A Link launcher gives its URL, with a file URL turned back into a local path. An
// Application launcher gives the program of its Exec line, with quotes and their escapes undone, a
// bare name looked up in PATH, and an unknown name kept as written. A plain file, a missing path
// or a folder gives an empty string.
TEST_F(SysUtilsFiles, GetLnkFilePathFollowsLinksAndLaunchers) {
  WriteAll(Path(u"target.txt"_s), "t");
  ASSERT_TRUE(QFile::link(u"target.txt"_s, Path(u"relative-link"_s)));
  ASSERT_TRUE(QFile::link(Path(u"nowhere"_s), Path(u"dangling-link"_s)));
  // The launcher whose Exec line runs "sh" must resolve to the same full path that this lookup
  // returns.
  const QString shell = QStandardPaths::findExecutable(u"sh"_s);
  const struct {
    QByteArray Launcher;
    QString Expected;
  } launchers[] = {
      {"[Desktop Entry]\nType=Link\nURL=file://" + QUrl::toPercentEncoding(Path(u"my doc.pdf"_s), "/") + "\n",
       Path(u"my doc.pdf"_s)},
      {"# comment\n\n[Desktop Entry]\nName=Site\nType=Link\nURL=https://example.org/a?b=c\n",
       u"https://example.org/a?b=c"_s},
      {"[Desktop Entry]\nType=Application\nExec=/opt/app/run --flag %U\n", u"/opt/app/run"_s},
      // An escaped space is still a space between arguments; only quotes keep one in the program.
      {"[Desktop Entry]\nType=Application\nExec=/opt/My\\sApp/run\n", u"/opt/My"_s},
      {"[Desktop Entry]\nType=Application\nExec=\"/opt/my \\\\\"quoted\\\\\" app/run\" %f\n",
       u"/opt/my \"quoted\" app/run"_s},
      {"[Desktop Entry]\nType=Application\nExec=sh -c true\n", shell},
      {"[Desktop Entry]\nType=Application\nExec=no-such-program-here %f\n", u"no-such-program-here"_s},
      {"[Desktop Entry]\nType=Application\nExec=\"/opt/unclosed\n", u""_s},
      // Only the first group counts, and it must be the entry's own.
      {"[Desktop Entry]\nType=Directory\n[Other]\nType=Link\nURL=https://x\n", u""_s},
      {"[Other]\n[Desktop Entry]\nType=Link\nURL=https://x\n", u""_s},
      {"Type=Link\nURL=https://x\n", u""_s},
      {"just text", u""_s},
  };
  for (const auto &row : launchers) {
    SCOPED_TRACE(row.Launcher.toStdString());
    WriteAll(Path(u"entry.desktop"_s), row.Launcher);
    EXPECT_EQ(TSysUtils::GetLnkFilePath(Path(u"entry.desktop"_s)), row.Expected);
  }

  EXPECT_EQ(TSysUtils::GetLnkFilePath(Path(u"relative-link"_s)), Path(u"target.txt"_s));
  EXPECT_EQ(TSysUtils::GetLnkFilePath(Path(u"dangling-link"_s)), Path(u"nowhere"_s));
  EXPECT_EQ(TSysUtils::GetLnkFilePath(Path(u"target.txt"_s)), QString());
  EXPECT_EQ(TSysUtils::GetLnkFilePath(Path(u"missing"_s)), QString());
  EXPECT_EQ(TSysUtils::GetLnkFilePath(Dir.path()), QString());
}

// Limits are counted in encoded bytes: a single name may have 255 and 'é' takes two, and deepPath
// has 1 + 20 × 201 = 4021 bytes, which passes, while 200 more bytes fail. Characters such as ':'
// '*' '?' '|' are allowed. An empty path, a NUL or a lone surrogate is not.
TEST(SysUtilsPaths, IsValidFilePathByTheSystemsLimits) {
  const QString name255(255, u'n');
  const QString deepPath = u"/"_s + QString(200, u'd').append(u'/').repeated(20); // 4021 bytes
  const struct {
    QString Path;
    bool Valid;
  } cases[] = {
      {u"/tmp/a.txt"_s, true},
      {u"relative/name"_s, true},
      {u"/"_s, true},
      {u"a:b*?|<>\\\".txt"_s, true},
      {u"/tmp/"_s + name255, true},
      {u"/tmp/"_s + name255 + u"x"_s, false},
      {u"/tmp/"_s + QString(128, u'é'), false}, // 256 bytes
      {deepPath, true},
      {deepPath + QString(200, u'd'), false},
      {u""_s, false},
      {u"a"_s + QChar(0) + u"b"_s, false},
      {u"bad"_s + QChar(0xD800), false},
  };
  for (const auto &row : cases) {
    SCOPED_TRACE(row.Path.left(60).toStdString());
    EXPECT_EQ(TSysUtils::IsValidFilePath(row.Path), row.Valid);
  }
  EXPECT_TRUE(TSysUtils::IsValidFilePath(QDir::currentPath())) << "an existing path is a valid one";
}

// Exactly one leading mark is removed: a file holding only the mark becomes empty, and a doubled
// mark keeps one. A partial mark, a mark that is not at the start and an empty file are left
// unchanged. The large case has 5 << 19 = 2621440 bytes after the mark.
TEST_F(SysUtilsFiles, RemoveUTFBoomFromFileTakesOffOneMark) {
  const QByteArray bom("\xEF\xBB\xBF");
  const QByteArray large(5 << 19, 'L'); // more than one chunk of the copy
  const struct {
    QByteArray Before, After;
  } cases[] = {
      {bom + "hello", "hello"}, {bom, ""}, {bom + bom + "x", bom + "x"}, {"hello", "hello"},
      {"\xEF\xBB", "\xEF\xBB"}, {"", ""},  {bom + large, large},         {"x" + bom, "x" + bom},
  };
  for (const auto &row : cases) {
    SCOPED_TRACE(row.Before.left(8).toHex().toStdString());
    WriteAll(Path(u"text.txt"_s), row.Before);
    const auto removed = TSysUtils::RemoveUTFBoomFromFile(Path(u"text.txt"_s));
    EXPECT_TRUE(removed) << removed.error().toStdString();
    EXPECT_EQ(ReadAll(Path(u"text.txt"_s)), row.After);
  }

  // A script with the mark before its first line; after the rewrite it must start with "#!" and
  // keep its owner's read, write and execute bits.
  const QString script = Path(u"run.sh"_s);
  WriteAll(script, bom + "#!/bin/sh\n");
  const auto executable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
  ASSERT_TRUE(QFile::setPermissions(script, executable));
  const auto removed = TSysUtils::RemoveUTFBoomFromFile(script);
  EXPECT_TRUE(removed) << removed.error().toStdString();
  EXPECT_EQ(ReadAll(script), "#!/bin/sh\n");
  EXPECT_EQ(QFile::permissions(script) & 0x7077, executable) << "the rewrite keeps the file's permissions";

  // A missing file gives an error that starts with its quoted path and "cannot be read: ", and no
  // file is created.
  const auto missing = TSysUtils::RemoveUTFBoomFromFile(Path(u"missing"_s));
  ASSERT_FALSE(missing);
  EXPECT_TRUE(missing.error().startsWith("\"" + Path(u"missing"_s) + "\" cannot be read: "))
      << missing.error().toStdString();
  EXPECT_FALSE(QFileInfo::exists(Path(u"missing"_s)));
}

} // namespace
