/*
 * Tests the per-user association of project files with the program on a freedesktop desktop. The
 * first test drives the pure text functions that add, read and remove the type's default line in a
 * mimeapps.list. The fixture then gives each test its own XDG data and config folders through
 * environment variables, plus an executable stub program, so that AssociateFileExt, IsAssociated,
 * AssociatedProgram and DeassociateFileExt write only inside the temporary root. The last test
 * asks the desktop's own MIME tools, where they are installed, whether they see the written type
 * and entry.
 */
#include "ide/services/ExtensionAssociation.h"
#include "ide/services/MimeAppsList.h"
#include "shared/core/DesktopEntry.h"
#include "shared/core/ProgramPaths.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vantorel;
using namespace vantorel::ide;
using vantorel::test::DistDir;
using vantorel::test::ReadAll;
using vantorel::test::WriteAll;

namespace {

// The MIME type every check here uses; the desktop tools test expects the association to register
// exactly this type for the project extension.
const QString Type = "application/x-vantorel-project";

// Adding our line changes nothing else; removing it again gives back every other byte.
TEST(MimeAppsListTest, OnlyTheTypesLineChanges) {
  // Before is the file as found, WithOurs the expected result of WithDefault on it, and Without
  // the expected result of WithoutDefault on WithOurs.
  const struct {
    const char *Name;
    QByteArray Before, WithOurs, Without;
  } cases[] = {
      {"no file", "", "[Default Applications]\napplication/x-vantorel-project=Ours.desktop;\n",
       "[Default Applications]\n"},
      {"other sections, no line end at the end", "# mine\r\n[Added Associations]\r\ntext/plain=a.desktop;",
       "# mine\r\n[Added Associations]\r\ntext/plain=a.desktop;\n\n[Default Applications]\n"
       "application/x-vantorel-project=Ours.desktop;\n",
       "# mine\r\n[Added Associations]\r\ntext/plain=a.desktop;\n\n[Default Applications]\n"},
      {"the section exists; the type elsewhere is not ours",
       "[Default Applications]\r\ntext/plain = b.desktop\r\n\r\n[Added Associations]\r\n"
       "application/x-vantorel-project=x.desktop;\r\n",
       "[Default Applications]\r\napplication/x-vantorel-project=Ours.desktop;\ntext/plain = b.desktop\r\n\r\n"
       "[Added Associations]\r\napplication/x-vantorel-project=x.desktop;\r\n",
       "[Default Applications]\r\ntext/plain = b.desktop\r\n\r\n[Added Associations]\r\n"
       "application/x-vantorel-project=x.desktop;\r\n"},
      {"an older line of ours, a longer type kept",
       "[Default Applications]\ntext/plain=b.desktop\n application/x-vantorel-project = Old.desktop;\n"
       "application/x-vantorel-projectx=c.desktop\n",
       "[Default Applications]\napplication/x-vantorel-project=Ours.desktop;\ntext/plain=b.desktop\n"
       "application/x-vantorel-projectx=c.desktop\n",
       "[Default Applications]\ntext/plain=b.desktop\napplication/x-vantorel-projectx=c.desktop\n"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    // Our line goes right after the [Default Applications] header, which is appended at the end
    // when missing, after a line end and a blank line. Other lines keep their own CRLF or LF
    // endings, and an older line of ours is dropped even with blanks around the key and the equals
    // sign.
    const QByteArray with = TMimeAppsList::WithDefault(c.Before, Type, "Ours.desktop");
    EXPECT_EQ(with, c.WithOurs);
    EXPECT_EQ(TMimeAppsList::DefaultOf(with, Type), "Ours.desktop");
    // Only the older-line case has a default before, which shows that reading also skips those
    // blanks; the same type under another section does not count.
    EXPECT_EQ(TMimeAppsList::DefaultOf(c.Before, Type), QString(c.Name).startsWith("an older") ? "Old.desktop" : "");
    // Removal leaves a created section header behind, so Without differs from Before in the first
    // two cases, and equals it where the section already existed.
    EXPECT_EQ(TMimeAppsList::WithoutDefault(with, Type), c.Without);
  }
}

// Every test in its own XDG folders, with a program to associate that exists.
class ExtensionAssociationTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(FRoot.isValid());
    Root = FRoot.path() + "/";
    // Both variables are set before any path is computed, which redirects every file the
    // association writes into the temporary root.
    qputenv("XDG_DATA_HOME", (Root + "data").toUtf8());
    qputenv("XDG_CONFIG_HOME", (Root + "config").toUtf8());
    TProgramPaths::SetProgramDirPath(DistDir());
    Program = MakeProgram("install one/Vantorel");
  }
  void TearDown() override {
    qunsetenv("XDG_DATA_HOME");
    qunsetenv("XDG_CONFIG_HOME");
    TProgramPaths::SetProgramDirPath(QString());
  }

  // Creates an executable shell stub; whether the associated program still exists is part of what
  // the association checks.
  QString MakeProgram(const QString &relativePath) {
    const QString path = Root + relativePath;
    WriteAll(path, "#!/bin/sh\n");
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
  }

  static QString Run(const QString &program, const QStringList &arguments) {
    QProcess process;
    process.start(program, arguments);
    // The output is read even after a timeout; callers compare the trimmed text whole.
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
  }

  QTemporaryDir FRoot;
  QString Root, Program;
};

TEST_F(ExtensionAssociationTest, AssociationWritesEveryPartAndKeepsTheSharedList) {
  // A comment, mixed CRLF and LF line ends, another section and a last line without a newline show
  // that no unrelated byte changes.
  const QByteArray list = "# kept\n[Default Applications]\r\ntext/html=firefox.desktop\r\n\n[Other]\nx=y";
  WriteAll(TExtensionAssociation::MimeAppsListPath(), list);
  EXPECT_FALSE(TExtensionAssociation::IsAssociated());
  TExtensionAssociation::AssociateFileExt(false, Program);
  EXPECT_TRUE(TExtensionAssociation::IsAssociated());
  EXPECT_EQ(TExtensionAssociation::AssociatedProgram(), Program);
  const QImage icon(TExtensionAssociation::IconPath(48));
  // The 48-pixel icon must load as an image of exactly that size.
  EXPECT_EQ(icon.size(), QSize(48, 48));
  // Taking our line out of the written file must give back the original list byte for byte.
  EXPECT_EQ(TMimeAppsList::WithoutDefault(ReadAll(TExtensionAssociation::MimeAppsListPath()), Type), list)
      << "only our line was added";

  TExtensionAssociation::DeassociateFileExt();
  EXPECT_FALSE(TExtensionAssociation::IsAssociated());
  // After deassociation the list is the original again, and the desktop entry, the MIME package
  // and the icons are gone.
  EXPECT_EQ(ReadAll(TExtensionAssociation::MimeAppsListPath()), list);
  for (const QString &path : {TExtensionAssociation::DesktopEntryPath(), TExtensionAssociation::MimePackagePath(),
                              TExtensionAssociation::IconPath(16)})
    EXPECT_FALSE(QFileInfo::exists(path)) << path.toStdString();
}

// The program's path survives the desktop entry's quoting: blanks, quotes, shell and field-code characters.
TEST_F(ExtensionAssociationTest, TheProgramPathIsQuotedByTheDesktopEntryRules) {
  // Each name tests other escaping: a blank, quotes with a substitution, a backtick and a
  // backslash, a percent sign, which desktop entries use for field codes, and a plain path for
  // comparison.
  for (const QString name : {"a b/Vantorel", "it's \"$(x)\" `y` \\z/Vantorel", "100%/Vantorel", "plain/Vantorel"}) {
    SCOPED_TRACE(name.toStdString());
    const QString program = MakeProgram(name);
    // Force rewrites each time, so each pass replaces the previous entry and AssociatedProgram
    // must read back this pass's path.
    TExtensionAssociation::AssociateFileExt(true, program);
    EXPECT_EQ(TExtensionAssociation::AssociatedProgram(), program);
    // The quoted program path is followed by the %f field code for the file being opened.
    EXPECT_TRUE(TDesktopEntry::Load(TExtensionAssociation::DesktopEntryPath())->Value("Exec").endsWith("\" %f"));
  }
}

// Without force, an association in place is kept while its program exists; one with a part missing or whose
// program is gone is written anew.
TEST_F(ExtensionAssociationTest, StartRewritesOnlyWhatNoLongerWorks) {
  const QString other = MakeProgram("install two/Vantorel");
  TExtensionAssociation::AssociateFileExt(false, Program);
  // Without force, a complete association for another program that still exists wins.
  TExtensionAssociation::AssociateFileExt(false, other);
  EXPECT_EQ(TExtensionAssociation::AssociatedProgram(), Program) << "another installation that exists is kept";
  TExtensionAssociation::AssociateFileExt(true, other);
  EXPECT_EQ(TExtensionAssociation::AssociatedProgram(), other) << "force rewrites";

  // Deleting one icon makes the association incomplete, so even the call without force rewrites
  // it, here for Program.
  QFile::remove(TExtensionAssociation::IconPath(16));
  TExtensionAssociation::AssociateFileExt(false, Program);
  EXPECT_EQ(TExtensionAssociation::AssociatedProgram(), Program) << "a missing part";
  EXPECT_TRUE(TExtensionAssociation::IsAssociated());

  // Once the associated program is gone, the association no longer works and the call without
  // force replaces it with the other installation.
  QFile::remove(Program);
  TExtensionAssociation::AssociateFileExt(false, other);
  EXPECT_EQ(TExtensionAssociation::AssociatedProgram(), other) << "a program that is gone";
}

// The desktop's own tools see the type of a project file and open it with our entry.
TEST_F(ExtensionAssociationTest, DesktopToolsNameOurTypeAndEntry) {
  const QString gio = QStandardPaths::findExecutable("gio");
  const QString xdgMime = QStandardPaths::findExecutable("xdg-mime");
  // All three tools must exist; otherwise the test is skipped rather than failed.
  if (gio.isEmpty() || xdgMime.isEmpty() || QStandardPaths::findExecutable("update-mime-database").isEmpty())
    GTEST_SKIP() << "the desktop's MIME tools are not installed";
  WriteAll(Root + "a b.vkr", "<Vantorel/>");
  TExtensionAssociation::AssociateFileExt(false, Program);
  // The type must come from the project extension, for a file name that holds a blank.
  EXPECT_EQ(Run(xdgMime, {"query", "filetype", Root + "a b.vkr"}), Type);
  EXPECT_EQ(Run(xdgMime, {"query", "default", Type}), "KeldaneVantorelApp.desktop");
  const QString gioMime = Run(gio, {"mime", Type});
  EXPECT_TRUE(gioMime.contains("KeldaneVantorelApp.desktop")) << gioMime.toStdString();
}

} // namespace
