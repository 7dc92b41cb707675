/*
 * Tests TProgramConfig, which loads an XML settings file in its constructor, is what the global
 * ProgramConfig points at while it lives, and saves when destroyed. Each scoped block therefore
 * writes the file that the next instance reads. Document builds a minimal file body under the data
 * root, and FileMode reads its permission bits. The cases pin the exact saved bytes, the reader's
 * tolerance rules, how invalid values throw TProgramConfigError and leave the file alone, and how
 * an unparsable file is moved to a .bad copy before the defaults replace it. TRecentFilesConfig's
 * list rules are tested on their own at the end.
 */
#include "shared/config/ProgramConfig.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace vantorel;
using vantorel::test::FixturesDir;
using vantorel::test::ReadAll;
using vantorel::test::WriteAll;

namespace {

// Each test gets a fresh temporary folder; the Config subfolder does not exist beforehand, so the
// first save must create it.
class ProgramConfigTest : public ::testing::Test {
protected:
  QTemporaryDir Dir;
  QString FilePath() const { return Dir.filePath(QStringLiteral("Config/General.xml")); }
  // Writes a one-byte file and returns its path, for lists that keep only files that exist on
  // disk.
  QString NewFile(const QString &name) {
    const QString path = Dir.filePath(name);
    WriteAll(path, "x");
    return path;
  }
};

// With the default argument, Document("<GUI/>") gives <data
// PropFormat="node"><TProgramConfig><GUI/></TProgramConfig></data>; node format stores each
// setting as a child element.
QByteArray Document(const QByteArray &body, const QByteArray &rootAttributes = R"( PropFormat="node")") {
  return "<data" + rootAttributes + "><TProgramConfig>" + body + "</TProgramConfig></data>";
}

// Masks the mode to its permission bits, so 0600 means owner read and write only; a failed stat
// returns 0, which no expectation accepts.
unsigned FileMode(const QString &path) {
  struct stat status{};
  return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 0777 : 0;
}

} // namespace

TEST_F(ProgramConfigTest, FreshRunSavesTheDefaultFileByteForByteAndCountsEachRun) {
  {
    TProgramConfig config(FilePath());
    EXPECT_EQ(config.Behaviour.ExecCount, 0);
    // The live instance is the one the global pointer names; once the scope closes, the destructor
    // has cleared it back to null.
    EXPECT_EQ(ProgramConfig, &config);
  }
  EXPECT_EQ(ProgramConfig, nullptr);
  // The destructor saved the defaults, and the bytes must equal the stored fixture exactly, so any
  // change to element order, indentation or line endings fails here.
  EXPECT_EQ(ReadAll(FilePath()), ReadAll(FixturesDir() + "config/General-fresh.xml"));
  EXPECT_EQ(FileMode(FilePath()), 0600);
  {
    TProgramConfig config(FilePath());
    // ExecCount grows by one each run: 0 in memory on a fresh start, then 1 and 2 on the following
    // loads.
    EXPECT_EQ(config.Behaviour.ExecCount, 1);
  }
  TProgramConfig third(FilePath());
  EXPECT_EQ(third.Behaviour.ExecCount, 2);
}

TEST_F(ProgramConfigTest, SaveMakesAnExistingFileOwnerOnly) {
  WriteAll(FilePath(), ReadAll(FixturesDir() + "config/General-fresh.xml"));
  // Starting from a file readable by group and others shows that saving tightens an existing file,
  // not only a new one.
  QFile::setPermissions(FilePath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
  TProgramConfig config(FilePath());
  ASSERT_TRUE(config.SaveConfig());
  EXPECT_EQ(FileMode(FilePath()), 0600);
}

TEST_F(ProgramConfigTest, ChangedValuesComeBackAsTheyWereSaved) {
  const QString project = NewFile(QStringLiteral("App.vkr"));
  {
    TProgramConfig config(FilePath());
    config.GUI.Language = QStringLiteral("de-DE");
    config.GUI.ShowHints = false;
    config.GUI.HintsDuration = -5;
    config.Behaviour.ExecCount = 41;
    config.RecentFiles.MaxRecentFiles = 3;
    config.RecentFiles.RecentOpenedFiles = {project};
    // Blank entries on both sides check that positions survive the round trip; the middle entry
    // mixes quotes, angle brackets, an ampersand and a non-ASCII character to exercise escaping.
    config.SigningTools.SigningTools = {QString(), QStringLiteral("Sign \"<me>\"¶tool --in '%EXE%' & more"), QString()};
    config.OpenAIToolConfig.ApiKey = QStringLiteral("key\nsecond line");
    config.OllamaAIToolConfig.ChatConversationModel = QStringLiteral("  spaced  ");
    config.OpenAIToolConfig.CodeGenerationModel.clear();
    // Position is reset first, so every other position field saves as its default value.
    config.MainForm.Position = {};
    config.MainForm.Position.Left = -8;
    config.MainForm.Position.State = 2;
    config.AddSigningToolForm.Position.Height = 480;
  }
  const QByteArray bytes = ReadAll(FilePath());
  // Blank entries are not written: only l1 appears under Count 3, with all five XML entities
  // escaped, the non-ASCII character as raw UTF-8, two spaces of indent per level and CR LF
  // endings.
  EXPECT_TRUE(
      bytes.contains("      <SigningTools Count=\"3\">\r\n"
                     "        <l1>Sign &quot;&lt;me&gt;&quot;\xC2\xB6tool --in &apos;%EXE%&apos; &amp; more</l1>\r\n"
                     "      </SigningTools>\r\n"));
  EXPECT_TRUE(bytes.contains("<ApiKey>key\r\nsecond line</ApiKey>"));
  // The save writes ExecCount one higher than the instance holds: 41 in memory becomes 42 in the
  // file and 42 on the next load.
  EXPECT_TRUE(bytes.contains("<ExecCount>42</ExecCount>"));

  TProgramConfig config(FilePath());
  EXPECT_EQ(config.GUI.Language, QStringLiteral("de-DE"));
  EXPECT_FALSE(config.GUI.ShowHints);
  EXPECT_EQ(config.GUI.HintsDuration, -5);
  EXPECT_EQ(config.Behaviour.ExecCount, 42);
  EXPECT_EQ(config.RecentFiles.MaxRecentFiles, 3);
  EXPECT_EQ(config.RecentFiles.RecentOpenedFiles, QStringList{project});
  EXPECT_EQ(config.SigningTools.SigningTools,
            (QStringList{QString(), QStringLiteral("Sign \"<me>\"¶tool --in '%EXE%' & more"), QString()}));
  EXPECT_EQ(config.OpenAIToolConfig.ApiKey, QStringLiteral("key\nsecond line"));
  EXPECT_EQ(config.OllamaAIToolConfig.ChatConversationModel, QStringLiteral("  spaced  "));
  // A cleared string comes back empty rather than reverting to its default, while the untouched
  // sibling field keeps its default.
  EXPECT_EQ(config.OpenAIToolConfig.CodeGenerationModel, QString());
  EXPECT_EQ(config.OpenAIToolConfig.ChatConversationModel, QStringLiteral("gpt-5-nano"));
  EXPECT_EQ(config.MainForm.Position.Left, -8);
  EXPECT_EQ(config.MainForm.Position.State, 2);
  EXPECT_EQ(config.AddSigningToolForm.Position.Height, 480);
}

// A trusted project folder is kept by its canonical path and found again under any spelling that leads to it; a
// folder beside it whose name merely begins the same, and a folder that is gone, are not trusted.
TEST_F(ProgramConfigTest, TrustedFoldersAreKeptByTheirCanonicalPath) {
  const QString folder = Dir.filePath("Projects/App");
  ASSERT_TRUE(QDir().mkpath(folder));
  ASSERT_TRUE(QDir().mkpath(folder + "-evil"));
  // The link gives a second spelling that leads to the same App folder.
  ASSERT_TRUE(QFile::link(Dir.filePath("Projects"), Dir.filePath("Linked")));
  {
    TProgramConfig config(FilePath());
    config.TrustedProjects.Trust(Dir.filePath("Linked/App/"));
    // Gone does not exist, so it has no canonical path and nothing is stored for it.
    config.TrustedProjects.Trust(Dir.filePath("Gone"));
  }
  TProgramConfig config(FilePath());
  // Only the real folder's canonical path is kept, although it was trusted through the link and
  // with a trailing slash.
  EXPECT_EQ(config.TrustedProjects.TrustedFolders, QStringList{QFileInfo(folder).canonicalFilePath()});
  const struct {
    QString Spelling;
    bool Trusted;
  } rows[] = {{folder, true},
              {folder + "/", true},
              {Dir.filePath("Linked/App"), true},
              {Dir.filePath("Projects/App/../App"), true},
              {folder + "-evil", false},
              {Dir.filePath("Projects"), false},
              {Dir.filePath("Gone"), false},
              {QString(), false}};
  for (const auto &row : rows)
    EXPECT_EQ(config.TrustedProjects.IsTrusted(row.Spelling), row.Trusted) << row.Spelling.toStdString();
}

// A value that already holds CR LF is written with single line breaks, not doubled ones.
TEST_F(ProgramConfigTest, CarriageReturnsInValuesDoNotMultiplyLines) {
  {
    TProgramConfig config(FilePath());
    // Both the CR LF pair and the lone CR become one CR LF in the file and one line feed on
    // reading.
    config.OpenAIToolConfig.ApiKey = QStringLiteral("a\r\nb\rc");
  }
  EXPECT_TRUE(ReadAll(FilePath()).contains("<ApiKey>a\r\nb\r\nc</ApiKey>"));
  TProgramConfig config(FilePath());
  EXPECT_EQ(config.OpenAIToolConfig.ApiKey, QStringLiteral("a\nb\nc"));
}

// XML cannot carry most control characters, not even as references: one of them in any value would make the
// whole file unreadable at the next start, and every setting would fall back to its default.
TEST_F(ProgramConfigTest, CharactersXmlCannotCarryAreLeftOutSoTheOtherSettingsSurvive) {
  {
    TProgramConfig config(FilePath());
    config.GUI.Language = QStringLiteral("de-DE");
    // The control characters and the two noncharacters are expected to be dropped on save while
    // the tab stays, so the key reads back as key, a tab, then end.
    config.OpenAIToolConfig.ApiKey = QStringLiteral("k\x01"
                                                    "e\x0B"
                                                    "y\x1F") +
                                     QChar(0xFFFE) + QChar(0xFFFF) + QStringLiteral("\tend");
    config.SigningTools.SigningTools = {QStringLiteral("Tool\x07¶sign %EXE%")};
  }
  TProgramConfig config(FilePath());
  // An empty warning shows the file parsed, so nothing was set aside and every saved value was
  // read.
  EXPECT_TRUE(config.LoadWarning().isEmpty()) << config.LoadWarning().toStdString();
  EXPECT_EQ(config.GUI.Language, QStringLiteral("de-DE"));
  EXPECT_EQ(config.OpenAIToolConfig.ApiKey, QStringLiteral("key\tend"));
  EXPECT_EQ(config.SigningTools.SigningTools, QStringList{QStringLiteral("Tool¶sign %EXE%")});
}

// Each case writes a file with one bad value; loading must throw with the exact message, leave the
// global pointer null, keep the file byte for byte and create no .bad copy, unlike the unparsable
// files tested below.
TEST_F(ProgramConfigTest, InvalidValuesStopTheStartWithTheirMessageAndLeaveTheFile) {
  const struct {
    QByteArray File;
    const char *Message;
  } cases[] = {
      {Document("<GUI><ShowHints>True</ShowHints></GUI>"), "Invalid boolean value (True)."},
      {Document("<GUI><DarkTheme></DarkTheme></GUI>"), "Invalid boolean value ()."},
      {Document("<GUI><HintsDuration>3x</HintsDuration></GUI>"), "Invalid integer value (3x)."},
      {Document("<GUI><HintsDuration>4294967296</HintsDuration></GUI>"), "Invalid integer value (4294967296)."},
      {Document("<Behaviour><ExecCount>1.5</ExecCount></Behaviour>"), "Invalid int64 value (1.5)."},
      {Document("<MainForm><Position><Top>x</Top></Position></MainForm>"), "Invalid integer value (x)."},
      {Document("", R"( PropFormat="auto")"), "Auto PropFormat not allowed here."},
      {Document("", R"( propformat="AUTO")"), "Auto PropFormat not allowed here."},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.File.toStdString());
    WriteAll(FilePath(), c.File);
    try {
      TProgramConfig config(FilePath());
      ADD_FAILURE() << "no error";
    } catch (const TProgramConfigError &error) {
      EXPECT_EQ(error.Message, QString::fromLatin1(c.Message));
    }
    EXPECT_EQ(ProgramConfig, nullptr);
    EXPECT_EQ(ReadAll(FilePath()), c.File);
    EXPECT_FALSE(QFile::exists(FilePath() + ".bad"));
  }
}

TEST_F(ProgramConfigTest, ReaderRules) {
  const QString project = NewFile(QStringLiteral("P.vkr"));
  const QByteArray projectUtf8 = project.toUtf8();
  const struct {
    const char *Name;
    QByteArray File;
    // Inspects the loaded settings; every case must also load without a warning.
    std::function<void(const TProgramConfig &)> Check;
  } cases[] = {
      {"names ignore letter case, words true and false",
       Document("<gui><LANGUAGE>fr-FR</LANGUAGE><showhints>false</showhints><DarkTheme>true</DarkTheme></gui>"),
       [](const TProgramConfig &c) {
         // Element names match in any letter case, while the value fr-FR is kept exactly as
         // written.
         EXPECT_EQ(c.GUI.Language, "fr-FR");
         EXPECT_FALSE(c.GUI.ShowHints);
         EXPECT_TRUE(c.GUI.DarkTheme);
       }},
      {"a missing part keeps its defaults", Document("<Behaviour><ExecCount>7</ExecCount></Behaviour>"),
       [](const TProgramConfig &c) {
         // Only Behaviour is in the file, so every GUI field keeps its constructor default, e.g.
         // HintsDuration stays 30.
         EXPECT_TRUE(c.GUI.ShowHints);
         EXPECT_FALSE(c.GUI.DarkTheme);
         EXPECT_EQ(c.GUI.HintsDuration, 30);
         EXPECT_EQ(c.Behaviour.ExecCount, 7);
         EXPECT_EQ(c.Behaviour.DefaultAppWidth, 800);
       }},
      {"missing strings and Int64 inside a present part read as empty and 0",
       Document("<Behaviour/><OpenAIToolConfig><ApiKey>k</ApiKey></OpenAIToolConfig>"),
       [](const TProgramConfig &c) {
         // Inside a present part, fields the file does not list read as empty or 0, as the case
         // name says, rather than keeping their defaults.
         EXPECT_EQ(c.Behaviour.ExecCount, 0);
         EXPECT_EQ(c.OpenAIToolConfig.ApiKey, "k");
         EXPECT_EQ(c.OpenAIToolConfig.CodeGenerationModel, "");
       }},
      {"entries fill their index up to Count; others stay empty",
       Document("<SigningTools><SigningTools Count=\"3\"><l1>b</l1><l1>second</l1><l3>beyond</l3><x0>y</x0>"
                "</SigningTools></SigningTools>"),
       [](const TProgramConfig &c) { EXPECT_EQ(c.SigningTools.SigningTools, (QStringList{"", "b", ""})); }},
      {"a missing list inside a present part becomes empty; a bad Count counts as 0",
       Document("<RecentFiles><MaxRecentFiles>5</MaxRecentFiles></RecentFiles>"
                "<SigningTools><SigningTools Count=\"x\"><l0>a</l0></SigningTools></SigningTools>"),
       [](const TProgramConfig &c) {
         // MaxRecentFiles is read as 5; the absent list comes out empty, and Count x gives 0, so
         // l0 is dropped.
         EXPECT_EQ(c.RecentFiles.MaxRecentFiles, 5);
         EXPECT_TRUE(c.RecentFiles.RecentOpenedFiles.isEmpty());
         EXPECT_TRUE(c.SigningTools.SigningTools.isEmpty());
       }},
      {"a huge Count is damage, not an order to allocate",
       Document("<SigningTools><SigningTools Count=\"2000000000\"><l0>a</l0></SigningTools></SigningTools>"),
       [](const TProgramConfig &c) { EXPECT_TRUE(c.SigningTools.SigningTools.isEmpty()); }},
      {"recent files are fixed after loading",
       Document(
           "<RecentFiles><MaxRecentFiles>10</MaxRecentFiles><RecentOpenedFiles Count=\"3\"><l0>/no/such.vkr</l0><l1>" +
           projectUtf8 + "</l1></RecentOpenedFiles></RecentFiles>"),
       [&](const TProgramConfig &c) { EXPECT_EQ(c.RecentFiles.RecentOpenedFiles, QStringList{project}); }},
      {"attribute format reads attributes; a node file read that way finds nothing",
       Document("<GUI Language=\"it-IT\" "
                "ShowHints=\"0\"><DarkTheme>1</DarkTheme></GUI><Behaviour><ExecCount>3</ExecCount></Behaviour>",
                R"( PropFormat="ATTR")"),
       [](const TProgramConfig &c) {
         // Attribute format reads only GUI's own attributes, giving it-IT and ShowHints 0 as
         // false; the DarkTheme child and the Behaviour node are not read, so they come out false
         // and 0.
         EXPECT_EQ(c.GUI.Language, "it-IT");
         EXPECT_FALSE(c.GUI.ShowHints);
         EXPECT_FALSE(c.GUI.DarkTheme);
         EXPECT_EQ(c.Behaviour.ExecCount, 0);
       }},
      {"attribute format: a list in node form holds no values, a list of attributes does",
       Document("<RecentFiles><RecentOpenedFiles Count=\"3\"><l1>x</l1></RecentOpenedFiles></RecentFiles>"
                "<SigningTools><SigningTools Count=\"2\" l1=\"b\"/></SigningTools>",
                R"( PropFormat="attr")"),
       [](const TProgramConfig &c) {
         // The node-style list yields nothing here, while Count 2 with l1 as an attribute gives an
         // empty entry followed by b.
         EXPECT_TRUE(c.RecentFiles.RecentOpenedFiles.isEmpty()) << c.RecentFiles.RecentOpenedFiles.size();
         EXPECT_EQ(c.SigningTools.SigningTools, QStringList({"", "b"}));
       }},
      {"an unknown or missing PropFormat reads nodes",
       Document("<GUI><Language>x</Language></GUI>", " PropFormat=\"csv\""),
       [](const TProgramConfig &c) { EXPECT_EQ(c.GUI.Language, "x"); }},
      {"no TProgramConfig element: nothing read", "<data><Other><GUI><Language>x</Language></GUI></Other></data>",
       [](const TProgramConfig &c) { EXPECT_EQ(c.GUI.Language, "en-US"); }},
      {"line breaks in text read as line feeds, white space kept",
       "\xEF\xBB\xBF" + Document("<GUI><Language> a\r\nb\rc </Language></GUI>"),
       [](const TProgramConfig &c) { EXPECT_EQ(c.GUI.Language, " a\nb\nc "); }},
      {"a declared encoding is honoured",
       "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + Document("<GUI><Language>\xE9</Language></GUI>"),
       [](const TProgramConfig &c) { EXPECT_EQ(c.GUI.Language, QString(QChar(0xE9))); }},
  };
  // Every case rewrites the same file and loads it in a fresh instance, which is destroyed, and so
  // saves, at the end of the pass.
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    WriteAll(FilePath(), c.File);
    TProgramConfig config(FilePath());
    EXPECT_TRUE(config.LoadWarning().isEmpty());
    c.Check(config);
  }
}

// The defaults are saved at exit, so the unreadable file must be kept aside first, and the program told.
// A file cut short, or one nested far too deep to be a configuration (reading it whole overflowed the stack).
TEST_F(ProgramConfigTest, AnUnparsableFileIsKeptAsideBeforeTheDefaultsReplaceIt) {
  // The first input is the document cut to 60 bytes; the second nests a million elements.
  for (const QByteArray &damaged :
       {Document("<GUI><Language>de-DE</Language></GUI>").left(60), Document(QByteArray("<a>").repeated(1000000))}) {
    WriteAll(FilePath(), damaged);
    {
      TProgramConfig config(FilePath());
      EXPECT_EQ(config.GUI.Language, "en-US");
      // The warning names the .bad copy, which holds the damaged bytes unchanged, while the main
      // file now holds the fresh defaults.
      EXPECT_TRUE(config.LoadWarning().contains("General.xml.bad")) << config.LoadWarning().toStdString();
    }
    EXPECT_EQ(ReadAll(FilePath() + ".bad"), damaged);
    EXPECT_EQ(ReadAll(FilePath()), ReadAll(FixturesDir() + "config/General-fresh.xml"));
  }
}

TEST_F(ProgramConfigTest, RecentFiles) {
  // A standalone recent-files object with no file behind it; its default cap is why twelve entries
  // trim to ten below.
  TRecentFilesConfig recents;
  QStringList files;
  for (int i = 0; i < 12; ++i)
    files << NewFile(QStringLiteral("p%1.vkr").arg(i));
  recents.RecentOpenedFiles = files;
  // Trimming keeps the front of the list, where the newest entries sit.
  recents.FixRecentFiles();
  EXPECT_EQ(recents.RecentOpenedFiles, files.mid(0, 10));

  // Another spelling of a listed path replaces it at the top.
  const QString spelled = NewFile(QStringLiteral("P5.VKR"));
  // P5.VKR counts as the same path as p5.vkr, so path comparison here ignores letter case.
  recents.AddToRecents(spelled);
  EXPECT_EQ(recents.RecentOpenedFiles.first(), spelled);
  EXPECT_FALSE(recents.RecentOpenedFiles.contains(files[5]));
  // Size stays at 10 because the old spelling is dropped as the new one goes in.
  EXPECT_EQ(recents.RecentOpenedFiles.size(), 10);

  // Removal ignores letter case too, taking out the entry that was added under another spelling.
  recents.RemoveRecent(spelled.toUpper());
  EXPECT_EQ(recents.RecentOpenedFiles,
            (QStringList{files[0], files[1], files[2], files[3], files[4], files[6], files[7], files[8], files[9]}));

  QFile::remove(files[1]);
  // files[1] no longer exists on disk, so adding an entry also drops listed paths that are gone.
  recents.AddToRecents(files[11]);
  EXPECT_EQ(recents.RecentOpenedFiles.first(), files[11]);
  EXPECT_FALSE(recents.RecentOpenedFiles.contains(files[1]));

  // A cap of 0 empties the list entirely.
  recents.MaxRecentFiles = 0;
  recents.FixRecentFiles();
  EXPECT_TRUE(recents.RecentOpenedFiles.isEmpty());
}
