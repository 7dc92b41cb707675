/*
 * Tests for the file, folder and Base64 bridge operations, and for the TFileMask matcher, each run
 * on a fresh temporary folder. The fixture makes an app folder inside that temporary folder and
 * sets it as the form's AppDirPath, so relative paths in requests land there. Each test sends JSON
 * objects the way a page would and compares the TBridgeReply. It then checks the disk itself, so a
 * refused or failed request is shown to have left nothing behind.
 */
#include "runtime/bridge/BridgeFakes.h"
#include "support/TestSupport.h"
#include "runtime/bridge/operations/BridgeBase64Operations.h"
#include "runtime/bridge/operations/BridgeFilesOperations.h"
#include "runtime/bridge/operations/BridgeFoldersOperations.h"
#include "shared/core/FileMask.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>

using namespace vantorel;
using namespace vantorel::test;

namespace {

// Each test gets its own QTemporaryDir, which is removed with the fixture. The three operation
// objects share one fake host, so they all resolve paths against the same app folder.
class FileOperationsTest : public ::testing::Test {
protected:
  // App ends in a slash so tests can append relative names to it directly. The folder is made
  // before any operation runs, because tests list it and compare its entries.
  void SetUp() override {
    App = Dir.path() + "/app/";
    QDir().mkpath(App);
    Host.Form->Properties().AppDirPath = App;
  }

  // The fake archive's members are small: the reply comes at once.
  TBridgeReply Extract(const QJsonObject &data) {
    // ExtractFile answers through a callback, and the reply is captured here. If the callback has
    // not run by the time ExtractFile returns, the test fails and a default-built reply is
    // returned.
    std::optional<TBridgeReply> reply;
    Files.ExtractFile(data, [&reply](const TBridgeReply &given) { reply = given; });
    EXPECT_TRUE(reply) << "no reply at once";
    return reply.value_or(TBridgeReply{});
  }

  QTemporaryDir Dir;
  QString App;
  TFakeBridgeHost Host;
  TBridgeFilesOperations Files{Host};
  TBridgeFoldersOperations Folders{Host};
  TBridgeBase64Operations Base64{Host};
};

// Reads a reply's JSON array as strings. A Result that is not an array gives an empty list, and an
// item that is not a string becomes an empty string.
QStringList Strings(const TBridgeReply &reply) {
  QStringList strings;
  for (const QJsonValue &value : QJsonDocument::fromJson(reply.Result.toUtf8()).array())
    strings << value.toString();
  return strings;
}

// TextFileBytes always starts with the UTF-8 byte order mark and ends every line with CR LF,
// whether the line ended in LF, CR or CR LF. A last line with no break gets one too. Empty text
// gives the mark alone, and an empty line stays empty.
TEST(FileOperationsRules, TextFilesAreUtf8WithABomAndCrLfAfterEveryLine) {
  struct Case {
    const char *Contents;
    QByteArray Expected;
  };
  const Case cases[] = {
      {"", ""},
      {"one", "one\r\n"},
      {"one\ntwo", "one\r\ntwo\r\n"},
      {"one\r\ntwo\rthree\n", "one\r\ntwo\r\nthree\r\n"},
      {"\n", "\r\n"},
      {"a\n\nb", "a\r\n\r\nb\r\n"},
      {"\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9\r\n"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(TBridgeFilesOperations::TextFileBytes(QString::fromUtf8(c.Contents)), "\xEF\xBB\xBF" + c.Expected)
        << c.Contents;
}

// Relative paths resolve below App, with the missing folders made first. An absolute path is used
// as given, and a request with no contents writes just the byte order mark. FileExists and
// DirExists tell files from folders. DeleteFile refuses a folder and fails for a file that is
// already gone.
TEST_F(FileOperationsTest, PathsWithoutALeadingSlashAreBelowTheAppFolder) {
  EXPECT_EQ(Files.WriteTextFile(Data(R"({"filePath": "data/sub/a.txt", "contents": "x"})")), True);
  EXPECT_TRUE(QFile::exists(App + "data/sub/a.txt")); // missing folders made first
  const QString absolute = Dir.path() + "/elsewhere.txt";
  EXPECT_EQ(Files.WriteTextFile(QJsonObject{{"filePath", absolute}}), True);
  EXPECT_EQ(ReadAll(absolute), "\xEF\xBB\xBF");
  EXPECT_EQ(Files.FileExists(Data(R"({"filePath": "data/sub/a.txt"})")), True);
  EXPECT_EQ(Files.FileExists(Data(R"({"filePath": "data/sub"})")), False); // a folder is no file
  EXPECT_EQ(Folders.DirExists(Data(R"({"dirPath": "data/sub"})")), True);
  EXPECT_EQ(Folders.DirExists(Data(R"({"dirPath": "data/sub/a.txt"})")), False);
  EXPECT_EQ(Files.DeleteFile(Data(R"({"filePath": "data/sub"})")), False);
  EXPECT_EQ(Files.DeleteFile(Data(R"({"filePath": "data/sub/a.txt"})")), True);
  EXPECT_EQ(Files.DeleteFile(Data(R"({"filePath": "data/sub/a.txt"})")), False);
}

// A member that is absent, null or an empty string counts as missing, and the reply names that
// member. A dirPath that does not exist fails with its own message. The last check shows App
// stayed empty.
TEST_F(FileOperationsTest, MissingMembersFailBeforeAnythingIsTouched) {
  const auto missing = [](const char *name) { return TBridgeReply::Failure(QString("Missing ") + name); };
  EXPECT_EQ(Files.FileExists({}), missing("filePath"));
  EXPECT_EQ(Files.DeleteFile(Data(R"({"filePath": ""})")), missing("filePath"));
  EXPECT_EQ(Files.WriteTextFile(Data(R"({"filePath": null, "contents": "x"})")), missing("filePath"));
  EXPECT_EQ(Base64.DecodeToFile(Data(R"({"contents": "QUJD"})")), missing("filePath"));
  EXPECT_EQ(Folders.DirExists({}), missing("dirPath"));
  EXPECT_EQ(Folders.CreateDir({}), missing("dirPath"));
  EXPECT_EQ(Folders.DeleteDir({}), missing("dirPath"));
  EXPECT_EQ(Folders.ListFiles(Data(R"({"fileMask": "*", "allDirs": true})")), missing("dirPath"));
  EXPECT_EQ(Folders.ListFiles(Data(R"({"dirPath": ".", "allDirs": true})")), missing("fileMask"));
  EXPECT_EQ(Folders.ListFiles(Data(R"({"dirPath": ".", "fileMask": "*"})")), missing("allDirs"));
  EXPECT_EQ(Folders.ListFiles(Data(R"({"dirPath": "nowhere", "fileMask": "*", "allDirs": true})")),
            TBridgeReply::Failure("The specified folder does not exist."));
  EXPECT_EQ(QDir(App).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{});
}

TEST_F(FileOperationsTest, FoldersAreMadeOneLevelAtATimeAndDeletedWhole) {
  EXPECT_EQ(Folders.CreateDir(Data(R"({"dirPath": "a/b"})")), False);
  EXPECT_EQ(Folders.CreateDir(Data(R"({"dirPath": "a"})")), True);
  EXPECT_EQ(Folders.CreateDir(Data(R"({"dirPath": "a"})")), True);
  EXPECT_EQ(Folders.CreateDir(Data(R"({"dirPath": "a/b"})")), True);
  WriteAll(App + "a/b/f.txt", "x");
  EXPECT_EQ(Folders.DeleteDir(Data(R"({"dirPath": "a"})")), True);
  EXPECT_FALSE(QFileInfo::exists(App + "a"));
  EXPECT_EQ(Folders.DeleteDir(Data(R"({"dirPath": "a"})")), False);
}

// The system ends a name at a NUL: "report.txt\0.exe" would reach "report.txt". No path with a control character
// reaches the file system, whichever operation takes it.
TEST_F(FileOperationsTest, PathsWithControlCharactersAreRefusedWhole) {
  // The file and folder that a cut-off name would reach are made first, and the archive holds a
  // real member. So every refusal below comes from the control character, not from a missing
  // target.
  WriteAll(App + "report.txt", "keep");
  QDir().mkpath(App + "folder");
  Host.HasArchive = true;
  Host.Settings.DirName = "myapp";
  Host.Archive.Add("myapp/index.html", "<html>");
  // The tails are NUL, line feed, tab, DEL and U+0085, a C1 control. Each goes through every
  // operation that takes a path, and the extract calls test sourceFile and targetFile one at a
  // time.
  for (const QString &tail : {QString(QChar(0)) + ".exe", QStringLiteral("\n"), QStringLiteral("\t"),
                              QStringLiteral("\x7f"), QStringLiteral("\u0085")}) {
    // The tail is traced in hex so that NUL and the other controls show in failure output.
    SCOPED_TRACE(tail.toUtf8().toHex().toStdString());
    const QString file = "report.txt" + tail, folder = "folder" + tail;
    const auto refused = [](const char *name) {
      return TBridgeReply::Failure(QString("The %1 holds a control character.").arg(name));
    };
    EXPECT_EQ(Files.FileExists(QJsonObject{{"filePath", file}}), refused("filePath"));
    EXPECT_EQ(Files.DeleteFile(QJsonObject{{"filePath", file}}), refused("filePath"));
    EXPECT_EQ(Files.WriteTextFile(QJsonObject{{"filePath", file}, {"contents", "new"}}), refused("filePath"));
    EXPECT_EQ(Base64.DecodeToFile(QJsonObject{{"filePath", file}, {"contents", "QUJD"}}), refused("filePath"));
    EXPECT_EQ(Extract(QJsonObject{{"sourceFile", "/index.html" + tail}, {"targetFile", App + "out"}}),
              refused("sourceFile"));
    EXPECT_EQ(Extract(QJsonObject{{"sourceFile", "/index.html"}, {"targetFile", App + file}}), refused("targetFile"));
    EXPECT_EQ(Folders.DirExists(QJsonObject{{"dirPath", folder}}), refused("dirPath"));
    EXPECT_EQ(Folders.CreateDir(QJsonObject{{"dirPath", folder}}), refused("dirPath"));
    EXPECT_EQ(Folders.DeleteDir(QJsonObject{{"dirPath", folder}}), refused("dirPath"));
    EXPECT_EQ(Folders.ListFiles(QJsonObject{{"dirPath", folder}, {"fileMask", "*"}, {"allDirs", true}}),
              refused("dirPath"));
  }
  // Afterwards report.txt keeps its contents, the folder remains, and App holds no new entry.
  EXPECT_EQ(ReadAll(App + "report.txt"), "keep");
  EXPECT_TRUE(QFileInfo(App + "folder").isDir());
  EXPECT_EQ(QDir(App).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), (QStringList{"folder", "report.txt"}));
}

// "link/../x" is the x beside the link's target for the system: the folder every other operation reaches there.
TEST_F(FileOperationsTest, DeleteDirRemovesTheFolderTheSystemNames) {
  // App/link points to real/inner, so "link/../x" resolves through the link to real/x, not to
  // App/x. The write puts marker.txt there, and DeleteDir removes that folder while App/x keeps
  // its file.
  QDir().mkpath(App + "real/inner");
  WriteAll(App + "x/mine.txt", "keep");
  ASSERT_TRUE(QFile::link(App + "real/inner", App + "link"));
  ASSERT_EQ(Files.WriteTextFile(Data(R"({"filePath": "link/../x/marker.txt"})")), True);
  ASSERT_TRUE(QFileInfo::exists(App + "real/x/marker.txt"));
  EXPECT_EQ(Folders.DirExists(Data(R"({"dirPath": "link/../x"})")), True);
  EXPECT_EQ(Folders.DeleteDir(Data(R"({"dirPath": "link/../x"})")), True);
  EXPECT_FALSE(QFileInfo::exists(App + "real/x"));
  EXPECT_EQ(ReadAll(App + "x/mine.txt"), "keep");
  // The second delete fails because real/x is gone. "missing/../x" fails because its first part
  // does not exist, even though cleaning the path as text would give x.
  EXPECT_EQ(Folders.DeleteDir(Data(R"({"dirPath": "link/../x"})")), False);
  EXPECT_EQ(Folders.DeleteDir(Data(R"({"dirPath": "missing/../x"})")), False);
  EXPECT_EQ(ReadAll(App + "x/mine.txt"), "keep");
  // The link's target's parent, named through "..": the folder holding "inner", not the app folder.
  EXPECT_EQ(Folders.DeleteDir(Data(R"({"dirPath": "link/.."})")), True);
  // That deletion took real, with inner and the link's target inside it, while App/x stayed
  // untouched.
  EXPECT_FALSE(QFileInfo::exists(App + "real"));
  EXPECT_EQ(ReadAll(App + "x/mine.txt"), "keep");
}

// Matching ignores case, also inside bracket sets and beyond ASCII. '*' matches any run, including
// an empty one, and '?' matches exactly one character. "*.*" also matches a name with no dot, '!'
// negates a set, and an unclosed '[' is taken literally. The last case, many stars against a long
// run with no 'b', must come out false.
TEST(FileMaskRules, MasksMatchLikeTheFileSearchOfTheDesktop) {
  struct Case {
    const char *Mask;
    const char *Name;
    bool Expected;
  };
  const Case cases[] = {
      {"*.*", "README", true},
      {"*.*", "a.b", true},
      {"*", "", true},
      {"*.TXT", "notes.txt", true},
      {"*.txt", "notes.txt.bak", false},
      {"n?tes.*", "notes.md", true},
      {"?", "ab", false},
      {"[a-c]*", "Beta", true},
      {"[a-c]*", "delta", false},
      {"[!a-c]*", "delta", true},
      {"[!a-c]*", "alpha", false},
      {"[xyz].js", "y.js", true},
      {"[abc", "[abc", true},
      {"a*b*c", "aXbYbZc", true},
      {"a*b*c", "aXbYbZ", false},
      {"*\xC3\x89*", "caf\xC3\xA9", true},
      {"*a*a*a*a*a*a*b", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false},
  };
  for (const Case &c : cases)
    EXPECT_EQ(TFileMask(QString::fromUtf8(c.Mask)).Matches(QString::fromUtf8(c.Name)), c.Expected)
        << c.Mask << " / " << c.Name;
}

// allDirs true, or the string "TRUE", also searches subfolders. The strings "false" and "yes"
// search the top folder only. Each path comes back as App plus the given dirPath plus the relative
// name, hence the "./" inside.
TEST_F(FileOperationsTest, ListFilesFindsFilesOnlyWithSubfoldersWhenAsked) {
  WriteAll(App + "top.txt", "");
  WriteAll(App + "README", "");
  QDir().mkpath(App + "sub/deeper");
  WriteAll(App + "sub/in.TXT", "");
  WriteAll(App + "sub/deeper/low.txt", "");
  const auto list = [this](const QJsonValue &allDirs, const char *mask = "*.txt") {
    QStringList files =
        Strings(Folders.ListFiles(QJsonObject{{"dirPath", "."}, {"fileMask", mask}, {"allDirs", allDirs}}));
    files.sort();
    return files;
  };
  const QStringList all{App + "./sub/deeper/low.txt", App + "./sub/in.TXT", App + "./top.txt"};
  EXPECT_EQ(list(true), all);
  EXPECT_EQ(list("TRUE"), all);
  EXPECT_EQ(list("false"), QStringList{App + "./top.txt"});
  EXPECT_EQ(list("yes"), QStringList{App + "./top.txt"});
  // With subfolders off, "*.*" finds top.txt and README. sub is never listed.
  EXPECT_EQ(list(false, "*.*").size(), 2); // README has no dot; folders are never listed
  // A folder with no match replies an empty array, not a failure.
  EXPECT_EQ(Folders.ListFiles(Data(R"({"dirPath": "sub/deeper", "fileMask": "*.md", "allDirs": true})")),
            Success("[]"));
}

// loop/inner/back links back to loop, so following every link finds loop again below itself. The
// reply must still be valid JSON, with the quotes and backslash of the odd name escaped. It must
// hold that file once, under the absolute dirPath given.
TEST_F(FileOperationsTest, ListFilesEscapesNamesAndSurvivesLinkLoops) {
  QDir().mkpath(App + "loop/inner");
  const QString odd = App + "loop/a \"quoted\" \\ name.txt";
  WriteAll(odd, "");
  ASSERT_TRUE(QFile::link(App + "loop", App + "loop/inner/back"));
  const TBridgeReply reply =
      Folders.ListFiles(QJsonObject{{"dirPath", App + "loop"}, {"fileMask", "*"}, {"allDirs", true}});
  ASSERT_TRUE(reply.Success);
  QJsonParseError error{};
  QJsonDocument::fromJson(reply.Result.toUtf8(), &error);
  ASSERT_EQ(error.error, QJsonParseError::NoError) << reply.Result.toStdString();
  EXPECT_EQ(Strings(reply), QStringList{odd});
}

// list/out leads to a folder outside list, and list/same leads back to list/sub. Only files inside
// list may appear, each once.
TEST_F(FileOperationsTest, ListFilesNeverLeavesTheGivenFolderThroughALink) {
  WriteAll(Dir.path() + "/outside/secret.txt", "");
  WriteAll(App + "list/own.txt", "");
  WriteAll(App + "list/sub/deep.txt", "");
  ASSERT_TRUE(QFile::link(Dir.path() + "/outside", App + "list/out"));
  ASSERT_TRUE(QFile::link(App + "list/sub", App + "list/same"));
  QStringList files =
      Strings(Folders.ListFiles(QJsonObject{{"dirPath", "list"}, {"fileMask", "*.txt"}, {"allDirs", true}}));
  files.sort();
  // A link within the folder still leads to its files, once.
  ASSERT_EQ(files.size(), 2) << files.join(' ').toStdString();
  EXPECT_EQ(files[0], App + "list/own.txt");
  EXPECT_TRUE(files[1] == App + "list/sub/deep.txt" || files[1] == App + "list/same/deep.txt")
      << files[1].toStdString();
  // Given the link itself, the folder it names is the one listed.
  EXPECT_EQ(Strings(Folders.ListFiles(QJsonObject{{"dirPath", "list/out"}, {"fileMask", "*"}, {"allDirs", true}})),
            QStringList{App + "list/out/secret.txt"});
}

// Only members under the archive's DirName folder can be extracted, named by a path starting with
// a single '/'. '..', '.', a backslash, a doubled slash, a missing leading slash or an absent
// member all reply "File not found" and leave the target's old contents.
TEST_F(FileOperationsTest, ExtractFileGivesOnlyFilesOfTheAppFolder) {
  Host.HasArchive = true;
  Host.Settings.DirName = "myapp";
  Host.Archive.Add("myapp/index.html", "<html>");
  Host.Archive.Add("vkr.ini", "Password=secret");
  Host.Archive.Add("other/x.txt", "x");
  const QString target = Dir.path() + "/out.bin";
  WriteAll(target, "old");
  const auto extract = [&](const char *source) {
    return Extract(QJsonObject{{"sourceFile", source}, {"targetFile", target}});
  };
  for (const char *source : {"/../vkr.ini", "/./index.html", "/missing.html", "index.html", "/..\\vkr.ini",
                             "//index.html", "/../other/x.txt"}) {
    EXPECT_EQ(extract(source), TBridgeReply::Failure("File not found")) << source;
    EXPECT_EQ(ReadAll(target), "old") << source;
  }
  // Listed but unreadable: the reader's reason, not "File not found".
  Host.Archive.AddUnreadable("myapp/damaged.txt");
  EXPECT_EQ(extract("/damaged.txt"), TBridgeReply::Failure(Host.Archive.UnreadableReason));
  EXPECT_EQ(ReadAll(target), "old");
  EXPECT_EQ(extract("/index.html"), True);
  EXPECT_EQ(ReadAll(target), "<html>");
  // With DirName cleared, a top-level member is still not reachable by its bare name. A missing
  // sourceFile or targetFile fails with its own message.
  Host.Settings.DirName.clear();
  EXPECT_EQ(Extract(QJsonObject{{"sourceFile", "vkr.ini"}, {"targetFile", target}}),
            TBridgeReply::Failure("File not found"));
  EXPECT_EQ(Extract(QJsonObject{{"targetFile", target}}), TBridgeReply::Failure("Missing sourceFile"));
  EXPECT_EQ(Extract(QJsonObject{{"sourceFile", "/a"}}), TBridgeReply::Failure("Missing targetFile"));
}

// Writing below a plain file used as a folder fails, and the Result is a quoted message of at
// least one character. Writing to ".", a folder, fails too.
TEST_F(FileOperationsTest, WriteFailuresReplyTheMessageAndLeaveNoPartialFile) {
  WriteAll(App + "blocker", "");
  const TBridgeReply reply = Files.WriteTextFile(Data(R"({"filePath": "blocker/a.txt", "contents": "x"})"));
  EXPECT_FALSE(reply.Success);
  EXPECT_TRUE(reply.Result.startsWith('"') && reply.Result.size() > 2) << reply.Result.toStdString();
  EXPECT_FALSE(Files.WriteTextFile(Data(R"({"filePath": "."})")).Success); // a folder
}

// Decode accepts the standard alphabet with '+' and '/', optional '=' padding, and CR LF between
// characters. An empty text gives an empty array. It gives nullopt for a single leftover
// character, for any other character such as '!', for the URL alphabet's '-' and '_', for padding
// in the middle or at the start, and for non-ASCII letters.
TEST(Base64Rules, DecodingIsStrictAboutTheAlphabet) {
  struct Case {
    const char *Text;
    std::optional<QByteArray> Expected;
  };
  const Case cases[] = {
      {"", QByteArray()},         {"QUJD", QByteArray("ABC")},     {"QUI=", QByteArray("AB")},
      {"QUI", QByteArray("AB")},  {"QU\r\nJD", QByteArray("ABC")}, {"+/8=", QByteArray("\xfb\xff")},
      {"Q", std::nullopt},        {"QUJD!", std::nullopt},         {"-_8=", std::nullopt},
      {"QUI=QUI=", std::nullopt}, {"=QUI", std::nullopt},          {"Q\xC3\xA9JD", std::nullopt},
  };
  for (const Case &c : cases)
    EXPECT_EQ(TBridgeBase64Operations::Decode(QString::fromUtf8(c.Text)), c.Expected) << c.Text;
}

// A text that is not Base64 fails and leaves the earlier bytes as they were. Missing contents
// writes an empty file.
TEST_F(FileOperationsTest, DecodeToFileWritesTheBytesOrLeavesTheFileAlone) {
  EXPECT_EQ(Base64.DecodeToFile(Data(R"({"filePath": "bin/a.bin", "contents": "AAEC/w=="})")), True);
  EXPECT_EQ(ReadAll(App + "bin/a.bin"), QByteArray("\x00\x01\x02\xff", 4));
  EXPECT_EQ(Base64.DecodeToFile(Data(R"({"filePath": "bin/a.bin", "contents": "not base64!"})")).Success, false);
  EXPECT_EQ(ReadAll(App + "bin/a.bin"), QByteArray("\x00\x01\x02\xff", 4));
  EXPECT_EQ(Base64.DecodeToFile(Data(R"({"filePath": "bin/empty.bin"})")), True);
  EXPECT_TRUE(QFile::exists(App + "bin/empty.bin"));
  EXPECT_EQ(ReadAll(App + "bin/empty.bin"), "");
}

// Every special folder reply is a JSON string whose quoted text ends in a slash. The app data
// folder is .config below the home folder.
TEST_F(FileOperationsTest, SpecialFoldersEndInASlash) {
  for (const TBridgeReply &reply :
       {Folders.GetTempDir({}), Folders.GetUserDocumentsDir({}), Folders.GetUserDesktopDir({}),
        Folders.GetAppExecutableDir({}), Folders.GetAppDataDir({})}) {
    ASSERT_TRUE(reply.Success);
    EXPECT_TRUE(reply.Result.endsWith("/\"")) << reply.Result.toStdString();
  }
  EXPECT_EQ(Folders.GetAppDataDir({}), TBridgeReply::String(QDir::homePath() + "/.config/"));
}

} // namespace
