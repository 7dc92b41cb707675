/*
 * Checks how layout names map to files in the per-user layouts folder, and which files in that
 * folder count as saved layouts or as the session layout. SetUp gets the folder path and TearDown
 * deletes the folder with everything in it, so no test sees another test's files. WriteLayout
 * fills the folder with real files written by TProgramLayout rather than with empty ones.
 */
#include "ide/docking/DockingUtils.h"
#include "ide/docking/ProgramLayout.h"
#include "shared/core/ProgramPaths.h"
#include "support/TestSupport.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace vantorel;
using namespace vantorel::ide;

namespace {

class DockingUtilsTest : public ::testing::Test {
protected:
  void SetUp() override { Folder = TProgramPaths::GetAppDataLayoutsDir(); }
  void TearDown() override { QDir(Folder).removeRecursively(); }

  // A layout file in our format, as the IDE would save one.
  void WriteLayout(const QString &fileName) {
    TProgramLayout layout;
    layout.Panels = {{TDockPanelId::Welcome, true, true}};
    // An ASSERT inside a helper returns only from the helper, but gtest still records the failure,
    // and the streamed name tells which file could not be written.
    ASSERT_TRUE(layout.WriteToFile(Folder + fileName)) << fileName.toStdString();
  }

  QString Folder;
};

TEST_F(DockingUtilsTest, LayoutNamesMapToFilesOfTheLayoutsFolderOnly) {
  const struct {
    QString Name;
    QString Path;
  } rows[] = {
      {"Coding", "Coding.xml"},
      {"Two words", "Two words.xml"},
      {"Session", "Session.xml"},
      {"", ""},
      {".", ""},
      {"..", ""},
      {"../Config/ProgramLayout", ""},
      {"sub/name", ""},
      {"back\\slash", ""},
  };
  for (const auto &row : rows) {
    SCOPED_TRACE(row.Name.toStdString());
    // An empty Path in a row means the name must be refused with a null QString. That covers the
    // empty name, the dot names and any name with a slash or backslash, so no name can point
    // outside the folder.
    EXPECT_EQ(TDockingUtils::UserLayoutPath(row.Name), row.Path.isEmpty() ? QString() : Folder + row.Path);
  }
  EXPECT_EQ(TDockingUtils::UserSessionLayoutPath(), Folder + "Session.xml");
}

// Which files count as layouts, and which as the session's.
TEST_F(DockingUtilsTest, LayoutsAreTheXmlFilesButTheSession) {
  const struct {
    const char *Name;
    QStringList Files;
    QStringList Layouts;
    bool Session;
  } rows[] = {
      {"empty folder", {}, {}, false},
      {"layouts", {"Coding.xml", "Review.xml"}, {"Coding", "Review"}, false},
      {"the session is left out", {"Coding.xml", "Session.xml"}, {"Coding"}, true},
      {"only the exact session name", {"session.xml", "SESSION.xml"}, {"SESSION", "session"}, false},
      {"other files are no layouts", {"notes.txt", "Coding.xml.bak", "Coding.xml"}, {"Coding"}, false},
      {"the last extension only", {"my.layout.xml"}, {"my.layout"}, false},
  };
  for (const auto &row : rows) {
    SCOPED_TRACE(row.Name);
    // Each row starts with the previous row's files removed, and Folder is fetched again after the
    // removal rather than reused.
    QDir(Folder).removeRecursively();
    Folder = TProgramPaths::GetAppDataLayoutsDir();
    for (const QString &file : row.Files)
      WriteLayout(file);
    QStringList layouts = TDockingUtils::GetUserLayouts();
    // QStringList::sort is case sensitive, so "SESSION" ('S' is 0x53) sorts before "session" ('s'
    // is 0x73), which is the order the row lists.
    layouts.sort();
    EXPECT_EQ(layouts, row.Layouts);
    EXPECT_EQ(TDockingUtils::UserLayoutsCount(), row.Layouts.size());
    EXPECT_EQ(TDockingUtils::UserSessionLayoutExists(), row.Session);
    for (const QString &name : row.Layouts)
      EXPECT_TRUE(TDockingUtils::UserLayoutExists(name)) << name.toStdString();
  }
}

// A folder named like a layout is none.
TEST_F(DockingUtilsTest, AFolderIsNoLayout) {
  // mkpath makes a directory named Folder.xml, and it must not be counted even though its name
  // ends like a layout file.
  ASSERT_TRUE(QDir(Folder).mkpath("Folder.xml"));
  EXPECT_FALSE(TDockingUtils::UserLayoutExists("Folder"));
  EXPECT_EQ(TDockingUtils::UserLayoutsCount(), 0);
}

} // namespace
