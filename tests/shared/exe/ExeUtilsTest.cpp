/*
 * Exercises TExeUtils and TExeImage on a copy of the shipped Win64 runtime in a temporary folder.
 * The tests append an archive to the program and then find, read, map and extract it again; they
 * also rewrite version strings, replace the main icon and compute where the program's image ends.
 * The fixture copies the runtime before each test and reads resources back through TResourceTable
 * and TVersionInfo, so each change is checked in the file as written. Small builders make icon
 * files and minimal Windows programs byte by byte, and the failure cases change single fields of
 * them to hit one check at a time.
 */
#include "platform/ResourceTable.h"
#include "platform/VersionInfo.h"
#include "shared/archive/AppArchiveReader.h"
#include "shared/archive/AppArchiveWriter.h"
#include "shared/archive/ArchivePassword.h"
#include "shared/exe/ExeImage.h"
#include "shared/exe/ExeUtils.h"
#include "shared/exe/IconFile.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

using namespace vantorel;
using namespace vantorel::test;
using platform::TResourceKey;
using platform::TResourceTable;

namespace {

// StubVersion is the version block the runtime ships with; NeutralVersion is the same type and id
// under language 0, where rewritten strings go.
const TResourceKey StubVersion{TResourceKey::Version(), TResourceKey::Id(1), 1033};
const TResourceKey NeutralVersion{TResourceKey::Version(), TResourceKey::Id(1), 0};
const QString Table = QStringLiteral("040904E4");

// Builds an icon file: a 6-byte header with type 1 at offset 2 and the image count at offset 4,
// then a 16-byte entry per image with width and height 16+i, size at offset 8 and data offset at
// 12, then the images. For "first" and "second image" the directory ends at 6+32=38, so the
// entries say 38 and 38+5=43.
QByteArray IconFile(const QList<QByteArray> &images) {
  QByteArray bytes(6 + 16 * images.size(), '\0');
  qToLittleEndian<quint16>(1, bytes.data() + 2);
  qToLittleEndian<quint16>(quint16(images.size()), bytes.data() + 4);
  for (qsizetype i = 0; i < images.size(); ++i) {
    char *entry = bytes.data() + 6 + 16 * i;
    entry[0] = entry[1] = char(16 + i);
    qToLittleEndian<quint32>(quint32(images[i].size()), entry + 8);
    qToLittleEndian<quint32>(quint32(bytes.size() + (i ? images[i - 1].size() : 0)), entry + 12);
  }
  for (const QByteArray &image : images)
    bytes.append(image);
  return bytes;
}

class ExeUtils : public ::testing::Test {
protected:
  // Dir must stay declared before ExePath and ZipPath, which are initialised from it in
  // declaration order.
  QTemporaryDir Dir;
  QString ExePath = Dir.filePath(QStringLiteral("App_Win64.exe"));
  QString ZipPath = Dir.filePath(QStringLiteral("archive"));

  // Each test starts from a fresh copy of the runtime as the program it changes.
  void SetUp() override {
    ASSERT_TRUE(QFile::copy(DistDir() + QStringLiteral("Binaries/Win64/VantorelRuntime.dll"), ExePath));
  }

  // Writes a one-entry archive of 30000 'z' bytes under the TArchivePassword password and returns
  // the bytes as written, to compare with what is read back from the program.
  QByteArray WriteArchive() {
    auto writer = TAppArchiveWriter::Create(ZipPath, TArchivePassword::Get());
    EXPECT_TRUE(writer.has_value());
    EXPECT_TRUE((*writer)->AddBytes(QByteArray(30000, 'z'), QStringLiteral("myapp/index.html")).has_value());
    EXPECT_TRUE((*writer)->Close().has_value());
    return ReadAll(ZipPath);
  }

  // value() makes the test fail hard if the file no longer loads as a resource table.
  TResourceTable Resources() const { return TResourceTable::LoadFromFile(ExePath).value(); }

  QString Slot(const TResourceKey &key, const QString &name) const {
    return platform::TVersionInfo(Resources().Find(key).value()).QueryString(Table, name).value_or("<none>");
  }
};

} // namespace

TEST_F(ExeUtils, AnAppendedArchiveIsFoundAndReadBack) {
  EXPECT_FALSE(TExeUtils(ExePath).ExeHasAttachedStub());
  const QByteArray archive = WriteArchive();
  const qint64 stubSize = QFileInfo(ExePath).size();

  TExeUtils utils;
  QList<qint64> progress;
  // The maximum is stored negated so it cannot be taken for a position; for a 25000-byte archive
  // the list would read -25000, 10240, 20480, 25000.
  utils.OnProgressMax = [&](TExeUtils *, qint64 max) { progress.append(-max); };
  utils.OnProgressPos = [&](TExeUtils *, qint64 pos) { progress.append(pos); };
  ASSERT_TRUE(utils.AppendZipToExe(ZipPath, ExePath).has_value());
  EXPECT_EQ(ReadAll(ExePath), ReadAll(DistDir() + QStringLiteral("Binaries/Win64/VantorelRuntime.dll")) + archive);
  // The size first, then the running count, one 10240-byte chunk at a time.
  ASSERT_GE(progress.size(), 3);
  EXPECT_EQ(progress.first(), -archive.size());
  EXPECT_EQ(progress.last(), archive.size());
  // Each step after the first position must be a full chunk, or whatever is left of the archive.
  for (qsizetype i = 2; i < progress.size(); ++i)
    EXPECT_EQ(progress[i] - progress[i - 1], std::min<qint64>(10240, archive.size() - progress[i - 1]));

  TExeUtils app(ExePath);
  EXPECT_TRUE(app.ExeHasAttachedStub());
  // The image end of the changed program is its old size, which is where the archive starts.
  EXPECT_EQ(TExeImage::ImageEndOffset(ExePath).value(), quint64(stubSize));
  QByteArray region;
  ASSERT_TRUE(app.GetZipFromExe(region).has_value());
  EXPECT_EQ(region, archive);
  QFile mapped;
  EXPECT_EQ(app.MapZipFromExe(mapped).value_or(QByteArray()), archive);
  ASSERT_TRUE(app.ExtractZipFromExe(Dir.filePath(QStringLiteral("extracted"))).has_value());
  EXPECT_EQ(ReadAll(Dir.filePath(QStringLiteral("extracted"))), archive);

  // Signature data added after the archive: the archive still opens.
  WriteAll(ExePath, ReadAll(ExePath) + QByteArray(3000, '\x05'));
  ASSERT_TRUE(app.GetZipFromExe(region).has_value());
  TAppArchiveReader reader;
  ASSERT_TRUE(reader.Open(region, TArchivePassword::Get()).has_value());
  EXPECT_EQ(reader.Extract(QStringLiteral("myapp/index.html")).value(), QByteArray(30000, 'z'));
}

// The readers leave telling the user and ending the program to their caller.
TEST_F(ExeUtils, ReadersFailOnAProgramWithNothingAppended) {
  TExeUtils app(ExePath);
  EXPECT_FALSE(app.ExeHasAttachedStub());
  const QString notValid = QStringLiteral("This is not a valid Windows application");
  QByteArray region("old");
  // On failure GetZipFromExe leaves region as it was, and ExtractZipFromExe creates no file.
  EXPECT_EQ(app.GetZipFromExe(region), tl::unexpected(notValid));
  EXPECT_EQ(region, "old");
  QFile mapped;
  EXPECT_EQ(app.MapZipFromExe(mapped), tl::unexpected(notValid));
  const QString extracted = Dir.filePath(QStringLiteral("extracted"));
  EXPECT_EQ(app.ExtractZipFromExe(extracted), tl::unexpected(notValid));
  EXPECT_FALSE(QFile::exists(extracted));
}

TEST_F(ExeUtils, AnEmptyArchiveLeavesTheProgramUnchanged) {
  // A zero-byte archive succeeds without writing anything, so the program still has nothing
  // attached.
  WriteAll(ZipPath, {});
  const QByteArray before = ReadAll(ExePath);
  ASSERT_TRUE(TExeUtils().AppendZipToExe(ZipPath, ExePath).has_value());
  EXPECT_EQ(ReadAll(ExePath), before);
  EXPECT_FALSE(TExeUtils(ExePath).ExeHasAttachedStub());
}

// The archive shrinks once the copy has begun: the copy ends with an error and the program is left as it was.
TEST_F(ExeUtils, AShrinkingArchiveEndsTheCopyWithAnError) {
  WriteArchive();
  const QByteArray before = ReadAll(ExePath);
  TExeUtils utils;
  // Cuts the archive to 100 bytes once its size has been announced, so fewer bytes arrive than
  // promised; the program must come back byte for byte.
  utils.OnProgressMax = [&](TExeUtils *, qint64) { QFile(ZipPath).resize(100); };
  EXPECT_FALSE(utils.AppendZipToExe(ZipPath, ExePath).has_value());
  EXPECT_EQ(ReadAll(ExePath), before);
  EXPECT_FALSE(utils.AppendZipToExe(Dir.filePath(QStringLiteral("missing")), ExePath).has_value());
}

TEST_F(ExeUtils, VersionStringsGoIntoANeutralCopyOfTheBlock) {
  const QByteArray stubBlock = Resources().Find(StubVersion).value();
  TExeVersionStrings strings;
  strings.CompanyName = QStringLiteral("Example 100%");
  strings.FileVersion = QStringLiteral("2.5.0.12");
  strings.OriginalFileName = QStringLiteral("App.exe");
  strings.Comments = QString(300, 'c');
  // The stub's block stays as it was, while the strings go into a NeutralVersion block exactly as
  // large as the stub's.
  TExeUtils().UpdateExeInfo(ExePath, strings);
  EXPECT_EQ(Resources().Find(StubVersion).value(), stubBlock);
  EXPECT_EQ(Resources().Find(NeutralVersion).value().size(), stubBlock.size());
  EXPECT_EQ(Slot(NeutralVersion, QStringLiteral("CompanyName")), QStringLiteral("Example 100%"));
  EXPECT_EQ(Slot(NeutralVersion, QStringLiteral("FileVersion")), QStringLiteral("2.5.0.1"));
  EXPECT_EQ(Slot(NeutralVersion, QStringLiteral("OriginalFilename")), QStringLiteral("App.exe"));
  EXPECT_EQ(Slot(NeutralVersion, QStringLiteral("Comments")), QString(255, 'c'));
  EXPECT_EQ(Slot(NeutralVersion, QStringLiteral("ProductName")), QString());

  // A second rewrite starts from the neutral block and replaces it.
  strings.CompanyName = QStringLiteral("Second");
  TExeUtils().UpdateExeInfo(ExePath, strings);
  EXPECT_EQ(Slot(NeutralVersion, QStringLiteral("CompanyName")), QStringLiteral("Second"));
  // Exactly one NeutralVersion key remains after the second rewrite.
  EXPECT_EQ(Resources().Keys().count(NeutralVersion), 1);

  // No file, or a program without version information: nothing happens.
  TExeUtils().UpdateExeInfo(Dir.filePath(QStringLiteral("missing")), strings);
  const QString plain = Dir.filePath(QStringLiteral("echo"));
  ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/echo"), plain));
  // /bin/echo has no version resources, so its copy must come back unchanged.
  TExeUtils().UpdateExeInfo(plain, strings);
  EXPECT_EQ(ReadAll(plain), ReadAll(QStringLiteral("/bin/echo")));
}

TEST_F(ExeUtils, TheMainIconIsReplacedWithTheIconFilesImages) {
  const QString ico = Dir.filePath(QStringLiteral("app.ico"));
  // Two rounds on one program, first two images and then one, so the second round shows what the
  // first left behind.
  for (const QList<QByteArray> &images : {QList<QByteArray>{"first", "second image"}, QList<QByteArray>{"third"}}) {
    WriteAll(ico, IconFile(images));
    const auto changed = TExeUtils().ChangeExeIcon(ExePath, ico);
    ASSERT_TRUE(changed.has_value()) << changed.error().toStdString();
    const TResourceTable table = Resources();
    // The group is named MAINICON with the same language as StubVersion; its images get ids
    // counting up from 100 in icon file order.
    const QByteArray group = table.Find({TResourceKey::GroupIcon(), QStringLiteral("MAINICON"), 1033}).value();
    QList<quint16> expectedIds;
    for (qsizetype i = 0; i < images.size(); ++i) {
      expectedIds.append(quint16(100 + i));
      EXPECT_EQ(table.Find({TResourceKey::Icon(), TResourceKey::Id(quint16(100 + i)), 1033}), images[i]);
    }
    EXPECT_EQ(TIconFile::GroupImageIds(group), expectedIds);
    // The group header keeps reserved 0 and type 1, and its first entry's first 12 bytes, up to
    // the image size, match the icon file's first entry.
    EXPECT_EQ(group.left(4), QByteArray("\0\0\1\0", 4));
    EXPECT_EQ(group.mid(6, 12), IconFile(images).mid(6, 12));
    // Nothing of the images before is left.
    int icons = 0;
    // Counting every icon resource catches images of the first round that the second round should
    // have removed.
    for (const TResourceKey &key : table.Keys())
      icons += key.Type == TResourceKey::Icon();
    EXPECT_EQ(icons, images.size());
  }
}

TEST_F(ExeUtils, IconFilesAreCheckedBeforeTheProgramIsTouched) {
  const QString ico = Dir.filePath(QStringLiteral("app.ico"));
  // One image costs 22 bytes of header and directory, so this file is exactly MaxFileSize and is
  // accepted; the 21 below makes it one byte over.
  const QByteArray exactlyAtTheLimit = IconFile({QByteArray(TIconFile::MaxFileSize - 22, 'i')});
  ASSERT_EQ(exactlyAtTheLimit.size(), TIconFile::MaxFileSize);
  WriteAll(ico, exactlyAtTheLimit);
  EXPECT_TRUE(TExeUtils().ChangeExeIcon(ExePath, ico).has_value());

  const QByteArray before = ReadAll(ExePath);
  QByteArray directoryPastTheEnd = IconFile({"img"});
  // Each broken file changes one field: a count of 9 whose directory runs past the end, an offset
  // that wraps 32 bits once its size is added, a size of 4 for 3 image bytes, and type 2 for a
  // cursor.
  directoryPastTheEnd[4] = 9;
  QByteArray offsetOverflow = IconFile({"img"});
  qToLittleEndian<quint32>(0xFFFFFFF0u, offsetOverflow.data() + 6 + 12);
  QByteArray sizePastTheEnd = IconFile({"img"});
  qToLittleEndian<quint32>(4, sizePastTheEnd.data() + 6 + 8);
  QByteArray cursor = IconFile({"img"});
  cursor[2] = 2;
  // A picture whose bytes read as a directory that fits: the header alone tells it is no icon.
  QByteArray picture = IconFile({"img"});
  picture.replace(0, 2, "\x89P");
  // The program case keeps everything but puts MZ where the reserved zeros were.
  const struct {
    const char *Name;
    QByteArray Bytes;
    QString Error;
  } cases[] = {
      {"one byte over the limit", IconFile({QByteArray(TIconFile::MaxFileSize - 21, 'i')}), "Icon file is too large"},
      {"shorter than a header", "\0\0\1", "Icon file is invalid"},
      {"a program", "MZ" + IconFile({"img"}).mid(2), "Icon file is invalid"},
      {"a cursor file", cursor, "Icon file is invalid"},
      {"another picture format", picture, "Icon file is invalid"},
      {"directory past the end", directoryPastTheEnd, "Icon file is invalid"},
      {"image offset wraps around", offsetOverflow, "Icon file is invalid"},
      {"image past the end", sizePastTheEnd, "Icon file is invalid"},
      {"no images", IconFile({}), "Icon file is invalid"},
      {"empty image", IconFile({QByteArray()}), "Icon file is invalid"},
  };
  for (const auto &c : cases) {
    WriteAll(ico, c.Bytes);
    const auto changed = TExeUtils().ChangeExeIcon(ExePath, ico);
    ASSERT_FALSE(changed.has_value()) << c.Name;
    EXPECT_EQ(changed.error(), c.Error) << c.Name;
  }
  // None of the rejected files changed the program.
  EXPECT_EQ(ReadAll(ExePath), before);

  WriteAll(ico, IconFile({"img"}));
  const QString plain = Dir.filePath(QStringLiteral("echo"));
  ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/echo"), plain));
  // An ELF copy and the icon file itself are refused by the resource update, and the ELF copy
  // stays unchanged.
  EXPECT_EQ(TExeUtils().ChangeExeIcon(plain, ico).error(), QStringLiteral("FindResource failed (1)"));
  EXPECT_EQ(TExeUtils().ChangeExeIcon(ico, ico).error(), QStringLiteral("BeginUpdateResource failed (1)"));
  EXPECT_EQ(ReadAll(plain), ReadAll(QStringLiteral("/bin/echo")));
}

namespace {

// A Windows program reduced to what the image end needs: the DOS header, the PE header and a section table.
QByteArray WindowsProgram(quint32 rawOffset, quint32 rawSize, qsizetype fileSize) {
  QByteArray bytes(fileSize, '\0');
  bytes.replace(0, 2, "MZ");
  // The pointer at 0x3c sends the reader to the PE signature at 0x80; the file header there gives
  // 2 sections at offset 6 and a 0xE0-byte optional header at offset 20, so the 40-byte section
  // entries start at 0x80+24+0xE0.
  qToLittleEndian<quint32>(0x80, bytes.data() + 0x3c);
  bytes.replace(0x80, 4, QByteArray("PE\0\0", 4));
  qToLittleEndian<quint16>(2, bytes.data() + 0x80 + 6);
  qToLittleEndian<quint16>(0xE0, bytes.data() + 0x80 + 20);
  char *sections = bytes.data() + 0x80 + 24 + 0xE0;
  // The first section's data is fixed at 0x400 bytes from 0x200, so it ends at 0x600; the second
  // takes rawSize at offset 16 and rawOffset at offset 20 of its entry.
  qToLittleEndian<quint32>(0x200, sections + 16);
  qToLittleEndian<quint32>(0x400, sections + 20);
  qToLittleEndian<quint32>(rawSize, sections + 40 + 16);
  qToLittleEndian<quint32>(rawOffset, sections + 40 + 20);
  return bytes;
}

// bytes is taken by value, so the QBuffer reads a copy that lives until ImageEndOffset returns.
tl::expected<quint64, QString> ImageEnd(QByteArray bytes) {
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  return TExeImage::ImageEndOffset(buffer);
}

} // namespace

TEST(ExeImage, WindowsProgramsEndAfterTheirLastSectionsData) {
  // The end is the furthest end of any section's data: 0x600+0x300=0x900, but 0x300+0x100=0x400
  // lies before the first section's 0x600.
  EXPECT_EQ(ImageEnd(WindowsProgram(0x600, 0x300, 0x1000)).value(), 0x900u);
  EXPECT_EQ(ImageEnd(WindowsProgram(0x300, 0x100, 0x1000)).value(), 0x600u);
  // Each case must give no value: 0x600+0x3000 runs past the 0x1000-byte file, 0xFFFFFF00+0x200
  // does not fit in 32 bits, and cutting at 0x90 loses the section table.
  const struct {
    const char *Name;
    QByteArray Bytes;
  } cases[] = {
      {"section past the end", WindowsProgram(0x600, 0x3000, 0x1000)},
      {"sum past 32 bits", WindowsProgram(0xFFFFFF00, 0x200, 0x1000)},
      {"PE header past the end", WindowsProgram(0x600, 0x300, 0x1000).left(0x90)},
      {"no PE signature", WindowsProgram(0x600, 0x300, 0x1000).replace(0x80, 2, "XX")},
      {"DOS header only", QByteArray("MZ")},
      {"neither ELF nor Windows", QByteArray(100, 'x')},
  };
  for (const auto &c : cases)
    EXPECT_FALSE(ImageEnd(c.Bytes).has_value()) << c.Name;
}
