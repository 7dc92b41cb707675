/*
 * Tests TProjectFile, which saves a TAppProject as UTF-8 XML with a byte order mark and CR LF
 * lines and loads it back. Several tests compare two projects through GetXml so every setting is
 * compared at once. The tests cover the index path written relative to the project folder and read
 * back absolute, and characters XML cannot hold being dropped. They also cover a "]]>" in a CDATA
 * value being refused before the file is touched, and the results of a missing or broken file.
 */
#include "shared/project/ProjectFile.h"
#include "support/AppProjectSamples.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vantorel;
using vantorel::test::ReadAll;
using vantorel::test::WriteAll;

namespace {

// UTF-8 byte order mark.
QByteArray Bom() { return QByteArray("\xEF\xBB\xBF"); }

QByteArray AppXml(const QByteArray &settings) {
  return Bom() + "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<Vantorel>\r\n  <App>\r\n" + settings +
         "  </App>\r\n</Vantorel>\r\n";
}

} // namespace

TEST(ProjectFile, DefaultProjectWritesOnlyIdIndexAndGenerator) {
  QTemporaryDir dir;
  const QString root = dir.path() + "/";
  TAppProject project;
  project.FilePath = root + "New App 1.vkr";
  project.IndexHtmlFilePath = root + "app/index.html";
  ASSERT_TRUE(TProjectFile::SaveToFile(project, project.FilePath));

  const QByteArray bytes = ReadAll(project.FilePath);
  // A default project writes only its ID, the relative index path and the Generator block; the ID
  // is the one the new project was given.
  const QByteArray head = Bom() + "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<Vantorel>\r\n  <App>\r\n    <ID>" +
                          project.ID.toUtf8() +
                          "</ID>\r\n    <IndexHtml>app/index.html</IndexHtml>\r\n"
                          "    <Generator>\r\n      <Name>Keldane Vantorel</Name>\r\n";
  EXPECT_TRUE(bytes.startsWith(head)) << bytes.constData();
  EXPECT_TRUE(bytes.endsWith("    </Generator>\r\n  </App>\r\n</Vantorel>\r\n"));
  EXPECT_FALSE(bytes.contains("\n\n")) << "every line break is CR LF";
  // Equal counts mean every line feed has a carriage return before it.
  EXPECT_EQ(bytes.count('\n'), bytes.count("\r\n"));

  TAppProject read;
  ASSERT_EQ(TProjectFile::LoadFromFile(project.FilePath, read), true);
  TAppProject expected;
  expected.ID = project.ID;
  expected.IndexHtmlFilePath = project.IndexHtmlFilePath;
  // Taken from the loaded project, since loading records the path it read from.
  expected.FilePath = read.FilePath;
  // The loaded project yields the same XML as a fresh one with only ID and index path set, so
  // loading added no other setting.
  EXPECT_EQ(TProjectFile::GetXml(read).value(), TProjectFile::GetXml(expected).value());
}

TEST(ProjectFile, EverySettingRoundTrips) {
  QTemporaryDir dir;
  const QString root = dir.path() + "/";
  TAppProject project = vantorel::test::FullyChangedProject(root);
  project.FilePath = root + "p.vkr";
  ASSERT_TRUE(TProjectFile::SaveToFile(project, project.FilePath));
  const QByteArray bytes = ReadAll(project.FilePath);
  // All five XML entities are escaped in a plain value.
  EXPECT_TRUE(bytes.contains("<Name>My &lt;App&gt; &amp; &quot;Co&quot; &apos;x&apos;</Name>"));
  // A line break inside a plain value is written as CR LF, not escaped.
  EXPECT_TRUE(bytes.contains("<FileDescription>Description\r\nsecond line</FileDescription>"));
  EXPECT_TRUE(bytes.contains("<InstallFormColor>3368601</InstallFormColor>"));
  // An empty WebviewArguments is still written, as an empty CDATA section, and reads back as "".
  EXPECT_TRUE(bytes.contains("    <WebviewArguments>\r\n      <![CDATA[]]>\r\n    </WebviewArguments>\r\n"));
  EXPECT_TRUE(bytes.contains("<![CDATA[if (a < b && c > d) {\r\n  console.log('x');\r\n}]]>"));
  // Elements come in a fixed order: signing before script, arguments before Generator.
  EXPECT_LT(bytes.indexOf("<SigningToolName>"), bytes.indexOf("<WebviewJavascript>"));
  EXPECT_LT(bytes.indexOf("<WebviewArguments>"), bytes.indexOf("<Generator>"));

  TAppProject read;
  read.FilePath = project.FilePath;
  ASSERT_EQ(TProjectFile::LoadFromFile(project.FilePath, read), true);
  // Read back absolute against the project's folder.
  EXPECT_EQ(read.IndexHtmlFilePath, root + "web/index.html");
  EXPECT_EQ(read.AppName, project.AppName);
  EXPECT_EQ(read.WebviewArguments, "");
  EXPECT_EQ(TProjectFile::GetXml(read).value(), TProjectFile::GetXml(project).value());
}

// One character XML cannot carry in any value would make the whole file unreadable, and every setting lost.
TEST(ProjectFile, CharactersXmlCannotCarryAreLeftOutSoTheProjectSurvives) {
  QTemporaryDir dir;
  TAppProject project;
  project.FilePath = dir.path() + "/p.vkr";
  // The literal is split so the hex escape stops after two digits instead of taking the "A" that
  // follows. "\x01", "\x1F" and U+FFFF are dropped on save.
  project.AppName = QStringLiteral("My\x01"
                                   "App\x1F") +
                    QChar(0xFFFF);
  project.WebviewJavascript = QStringLiteral("a\x0B"
                                             ";\tb");
  project.Width = 1234;
  ASSERT_TRUE(TProjectFile::SaveToFile(project, project.FilePath));
  TAppProject read;
  ASSERT_EQ(TProjectFile::LoadFromFile(project.FilePath, read), true);
  EXPECT_EQ(read.AppName, "MyApp");
  // The vertical tab is dropped but the tab is kept.
  EXPECT_EQ(read.WebviewJavascript, "a;\tb");
  // The other settings survive the dropped characters.
  EXPECT_EQ(read.Width, 1234);
}

TEST(ProjectFile, IndexHtmlIsWrittenRelativeToTheProjectFolder) {
  // Without a project path the index path stays absolute, and a path already relative is written
  // unchanged.
  const struct {
    QString ProjectFile, IndexHtml, Written;
  } cases[] = {
      {"/w/A/p.vkr", "/w/A/index.html", "index.html"},      {"/w/A/p.vkr", "/w/A/B/index.html", "B/index.html"},
      {"/w/A/p.vkr", "/w/C/index.html", "../C/index.html"}, {"", "/w/C/index.html", "/w/C/index.html"},
      {"/w/A/p.vkr", "B/index.html", "B/index.html"},
  };
  for (const auto &c : cases) {
    TAppProject project;
    project.FilePath = c.ProjectFile;
    project.IndexHtmlFilePath = c.IndexHtml;
    EXPECT_TRUE(TProjectFile::GetXml(project)->contains("<IndexHtml>" + c.Written + "</IndexHtml>"))
        << c.ProjectFile.toStdString() << " " << c.IndexHtml.toStdString();
  }
}

TEST(ProjectFile, IndexHtmlReadsBackAbsoluteWithEitherSeparator) {
  QTemporaryDir dir;
  const QString root = dir.path() + "/";
  // Either separator is read, and the result is resolved against the project's folder with "." and
  // ".." removed; an absolute path is only cleaned.
  const struct {
    QByteArray Stored;
    QString Expected;
  } cases[] = {
      {"<IndexHtml>B\\index.html</IndexHtml>", root + "A/B/index.html"},
      {"<IndexHtml>B/index.html</IndexHtml>", root + "A/B/index.html"},
      {"<IndexHtml>..\\C\\index.html</IndexHtml>", root + "C/index.html"},
      {"<IndexHtml>/abs/./x/../index.html</IndexHtml>", "/abs/index.html"},
  };
  for (const auto &c : cases) {
    WriteAll(root + "A/p.vkr", AppXml("<ID>x</ID>" + c.Stored));
    TAppProject project;
    ASSERT_EQ(TProjectFile::LoadFromFile(root + "A/p.vkr", project), true);
    EXPECT_EQ(project.IndexHtmlFilePath, c.Expected) << c.Stored.constData();
  }
}

// Also when the marker only forms once a character XML cannot carry is left out: written, it would end the
// section early and make the whole file unreadable.
TEST(ProjectFile, CDataEndMarkerRefusesToSaveAndKeepsTheFile) {
  QTemporaryDir dir;
  const QString path = dir.path() + "/p.vkr";
  WriteAll(path, "previous");
  // A member pointer lets one loop put each value into a different field. The second and third
  // values hold the marker only once their control characters are dropped.
  const struct {
    QString TAppProject::*Member;
    QString Value;
  } cases[] = {
      {&TAppProject::WebviewJavascript, "a]]>b"},
      {&TAppProject::WebviewJavascript, QStringLiteral("a]]\x01>b")},
      {&TAppProject::WebviewArguments, QStringLiteral("--x ]\x02]\x0B> --y")},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Value.toStdString());
    TAppProject project;
    project.*c.Member = c.Value;
    const auto saved = TProjectFile::SaveToFile(project, path);
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error(), "The literal string \"]]>\" is not allowed in element content.");
    // A refused save leaves the earlier file as it was.
    EXPECT_EQ(ReadAll(path), "previous");
  }
}

TEST(ProjectFile, UnreadableFileIsAnErrorAndMissingAppChangesNothing) {
  QTemporaryDir dir;
  TAppProject project;
  const TAppProject before = project;
  // A file that does not exist loads as failure.
  EXPECT_FALSE(TProjectFile::LoadFromFile(dir.path() + "/missing.vkr", project));
  // App is never closed, so the XML is broken.
  WriteAll(dir.path() + "/broken.vkr", "<Vantorel><App><Name>x</Name></Vantorel>");
  EXPECT_EQ(TProjectFile::LoadFromFile(dir.path() + "/broken.vkr", project), false);
  // After both failed loads the project keeps its earlier ID and its default name.
  EXPECT_EQ(project.ID, before.ID);
  EXPECT_EQ(project.AppName, "New App 1");
}
