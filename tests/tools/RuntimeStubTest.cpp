/*
 * Checks the installed runtime stubs as resource containers: their version block and its
 * placeholder strings, a main icon group that matches Runtime.ico image for image, the icon tool's
 * exit codes and message, and a whole compiled app built from one stub. Every test reads from
 * DistDir(), and any test that changes a stub first copies it into a QTemporaryDir, so the
 * installed files stay as they are. The last test chains TExeUtils calls in order (version
 * strings, icon, appended archive), then runs the result and has readelf read it.
 */
#include "platform/ResourceTable.h"
#include "platform/VersionInfo.h"
#include "shared/archive/AppArchiveWriter.h"
#include "shared/archive/ArchivePassword.h"
#include "shared/exe/ExeUtils.h"
#include "shared/exe/IconFile.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

using namespace vantorel;
using namespace vantorel::test;
using platform::TResourceKey;
using platform::TResourceTable;

namespace {

// Index 0 is the 64-bit stub and index 1 the 32-bit one; the icon-tool test copies the 32-bit stub
// and the compiled-app test the 64-bit stub.
const QString Stubs[] = {QStringLiteral("Binaries/Win64/VantorelRuntime.dll"),
                         QStringLiteral("Binaries/Win32/VantorelRuntime.dll")};

// Reads the four bytes at the offset as a little-endian unsigned value, so at + 4 must stay within
// the block; bytes 04 00 00 00 read as 4.
quint32 U32(const QByteArray &bytes, qsizetype at) { return qFromLittleEndian<quint32>(bytes.constData() + at); }

} // namespace

TEST(RuntimeStub, CarriesTheVersionBlockWithItsPlaceholderSlots) {
  for (const QString &stub : Stubs) {
    const auto table = TResourceTable::LoadFromFile(DistDir() + stub);
    ASSERT_TRUE(table.has_value()) << table.error().toStdString();
    // Version resource id 1 in language 1033; 1033 is 0x0409, the language half of the one
    // translation pair checked below.
    const auto block = table->Find({TResourceKey::Version(), TResourceKey::Id(1), 1033});
    ASSERT_TRUE(block.has_value()) << stub.toStdString();
    EXPECT_EQ(block->size(), 5232);
    // FirstLanguage must also give 1033, so no other language of this resource is listed before
    // it.
    EXPECT_EQ(table->FirstLanguage(TResourceKey::Version(), TResourceKey::Id(1)), 1033);
    // Fixed part after the root's header and key: signature, structure version, versions, mask, flags, OS, type.
    EXPECT_EQ(U32(*block, 40), 0xFEEF04BDu);
    // Each version is two words: the first holds major in its high 16 bits and minor in its low 16
    // bits, so 0x00010000 is 1.0, and the second holds the last two parts.
    EXPECT_EQ(U32(*block, 48), 0x00010000u); // file version 1.0
    EXPECT_EQ(U32(*block, 52), 0u);          // .0.0
    EXPECT_EQ(U32(*block, 56), 0x00010000u); // product version 1.0
    EXPECT_EQ(U32(*block, 60), 0u);
    EXPECT_EQ(U32(*block, 68), 0u); // flags
    EXPECT_EQ(U32(*block, 72), 4u); // 32-bit Windows
    EXPECT_EQ(U32(*block, 76), 1u); // application

    const platform::TVersionInfo info(*block);
    // Exactly one translation; its two halves written as hex form the "040904E4" key used by every
    // string query below.
    const QList<std::pair<quint16, quint16>> translations{{0x0409, 0x04E4}};
    EXPECT_EQ(info.Translations(), translations);
    // Each descriptive string is a placeholder of exactly 255 spaces; the comparison checks its
    // length as well as its content.
    for (const char *name : {"CompanyName", "FileDescription", "InternalName", "LegalCopyright", "LegalTrademarks",
                             "OriginalFilename", "ProgramID", "ProductName", "Comments"})
      EXPECT_EQ(info.QueryString(QStringLiteral("040904E4"), QString::fromLatin1(name)), QString(255, ' ')) << name;
    for (const char *name : {"FileVersion", "ProductVersion"})
      EXPECT_EQ(info.QueryString(QStringLiteral("040904E4"), QString::fromLatin1(name)), QStringLiteral("1.0.0.0"));
  }
}

TEST(RuntimeStub, CarriesTheMainIconGroupOfNineImages) {
  // Runtime.ico must hold nine images, the count each stub's group is compared against.
  const auto icon = TIconFile::Load(DistDir() + QStringLiteral("Images/Runtime.ico"));
  ASSERT_TRUE(icon.has_value());
  ASSERT_EQ(icon->Images().size(), 9);
  for (const QString &stub : Stubs) {
    const TResourceTable table = TResourceTable::LoadFromFile(DistDir() + stub).value();
    const auto group = table.Find({TResourceKey::GroupIcon(), QStringLiteral("MAINICON"), 1033});
    ASSERT_TRUE(group.has_value());
    // GroupImageIds lists the icon resource ids in group order; image i of the file must equal,
    // byte for byte, the icon resource whose id is ids[i].
    const QList<quint16> ids = TIconFile::GroupImageIds(*group);
    ASSERT_EQ(ids.size(), 9);
    for (qsizetype i = 0; i < ids.size(); ++i)
      EXPECT_EQ(table.Find({TResourceKey::Icon(), TResourceKey::Id(ids[i]), 1033}), icon->Images()[i].Bytes);
  }
}

// The icon tool: exit code 0 and the icon replaced, or a message on standard error and another code.
TEST(VantorelIcon, ReplacesTheIconOrSaysWhyNot) {
  QTemporaryDir dir;
  const QString exe = dir.filePath(QStringLiteral("App_Win32.exe"));
  ASSERT_TRUE(QFile::copy(DistDir() + Stubs[1], exe));
  // The tool is run directly from the Win32 binaries folder; RunProgram gives its exit code and
  // its output.
  const QString tool = DistDir() + QStringLiteral("Binaries/Win32/VantorelIcon");

  const TProgramRun done = RunProgram(tool, {exe, DistDir() + QStringLiteral("Images/Apps.ico")});
  EXPECT_EQ(done.ExitCode, 0) << done.Output.toStdString();
  const auto group =
      TResourceTable::LoadFromFile(exe)->Find({TResourceKey::GroupIcon(), QStringLiteral("MAINICON"), 1033});
  // After the change the group refers to five images with ids 100 through 104.
  EXPECT_EQ(TIconFile::GroupImageIds(group.value()), (QList<quint16>{100, 101, 102, 103, 104}));

  const QString bad = dir.filePath(QStringLiteral("bad.ico"));
  // The file starts like a program but is no icon; the refusal's output must be exactly this one
  // line, newline included.
  WriteAll(bad, "MZ not an icon");
  const TProgramRun refused = RunProgram(tool, {exe, bad});
  EXPECT_NE(refused.ExitCode, 0);
  EXPECT_EQ(refused.Output, QStringLiteral("Icon file is invalid\n"));
  // Without the icon argument the tool must fail as well.
  EXPECT_NE(RunProgram(tool, {exe}).ExitCode, 0);
}

// A whole compiled app made of the stub: version strings, icon, archive. It still runs (and, its settings
// naming no app, ends silently).
TEST(RuntimeStub, StillRunsAsACompiledApp) {
  QTemporaryDir dir;
  const QString exe = dir.filePath(QStringLiteral("App_Win64.exe"));
  ASSERT_TRUE(QFile::copy(DistDir() + Stubs[0], exe));
  // This object is made without a path; a second one made with the exe's path checks the result
  // below.
  TExeUtils utils;
  TExeVersionStrings strings;
  strings.ProductName = QStringLiteral("App");
  // Only ProductName is set; the other version strings keep their default values.
  utils.UpdateExeInfo(exe, strings);
  ASSERT_TRUE(utils.ChangeExeIcon(exe, DistDir() + QStringLiteral("Images/Projects.ico")).has_value());
  const QString zip = dir.filePath(QStringLiteral("archive"));
  // The archive is written with the password TArchivePassword::Get gives and holds one entry,
  // vkr.ini, whose content is "x".
  auto writer = TAppArchiveWriter::Create(zip, TArchivePassword::Get());
  ASSERT_TRUE((*writer)->AddBytes("x", QStringLiteral("vkr.ini")).has_value());
  // The archive is closed before AppendZipToExe, which takes it by its path.
  ASSERT_TRUE((*writer)->Close().has_value());
  ASSERT_TRUE(utils.AppendZipToExe(zip, exe).has_value());
  // A new TExeUtils on the changed file must find the appended archive.
  EXPECT_TRUE(TExeUtils(exe).ExeHasAttachedStub());
  // The app must end with code 0 and print nothing.
  const TProgramRun run = RunProgram(exe, {});
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_EQ(run.Output, QString());
  // readelf lists the section headers of the changed file, wide, and must give no warning about
  // them.
  const TProgramRun readelf = RunProgram(QStringLiteral("readelf"), {QStringLiteral("-S"), QStringLiteral("-W"), exe});
  EXPECT_EQ(readelf.ExitCode, 0);
  EXPECT_FALSE(readelf.Output.contains(QStringLiteral("Warning"))) << readelf.Output.toStdString();
}
