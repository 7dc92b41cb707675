/*
 * Tests the module that turns an app project file into Windows executables: each output starts
 * with a runtime image and has an encrypted archive of the app folder appended, opened here with
 * TArchivePassword. The fixture builds a fake installation, an app folder with awkward entries and
 * a project file, and hooks the compiler's status and error events into lists, so each test drives
 * CompileFromFile and then checks the outputs, those lists and the user temporary folder. SetUp
 * must point TProgramPaths at the fake installation before anything reads it, and TearDown clears
 * that path.
 */
#include "shared/archive/AppArchiveReader.h"
#include "shared/archive/ArchivePassword.h"
#include "shared/compiler/CompilerModule.h"
#include "shared/exe/ExeImage.h"
#include "shared/i18n/I18nModule.h"
#include "shared/config/ProgramConfig.h"
#include "shared/core/ProgramPaths.h"
#include "support/TestSupport.h"
#include "platform/ResourceTable.h"
#include "platform/VersionInfo.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

using namespace vantorel;
using vantorel::test::DistDir;
using vantorel::test::ReadAll;
using vantorel::test::Utf16LeWithBom;
using vantorel::test::WriteAll;

namespace {

// These bytes become the start of each output, so ArchiveOf checks for them and cuts exactly their
// length before opening the archive that follows.
const QByteArray Stub64 = "STUB-X64-IMAGE";
const QByteArray Stub32 = "STUB-X86-IMAGE";

// Owner-only read, write and execute are enough for the compiler to start the script as a tool; a
// file written by WriteAll alone keeps default permissions and cannot be started.
void WriteScript(const QString &path, const QByteArray &body) {
  WriteAll(path, "#!/bin/sh\n" + body);
  QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// A fake installation, an app folder with a project file, and a compiler that records what it says.
class CompilerModuleTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Without the temporary folder every path below would be wrong, so SetUp stops here.
    ASSERT_TRUE(FRoot.isValid());
    // Root, Program and App end in "/" so that later code can append relative paths directly.
    Root = FRoot.path() + "/";
    Program = Root + "prog/";
    // The installation layout the compiler reads from: one runtime and one loader per
    // architecture, plus the optional installer in the Win32 folder.
    WriteAll(Program + "Binaries/Win64/VantorelRuntime.dll", Stub64);
    WriteAll(Program + "Binaries/Win32/VantorelRuntime.dll", Stub32);
    WriteAll(Program + "Binaries/Win64/WebView2Loader.dll", "LOADER-X64");
    WriteAll(Program + "Binaries/Win32/WebView2Loader.dll", "LOADER-X86");
    WriteAll(Program + "Binaries/Win32/WebView2Installer.exe", "INSTALLER");
    // The icon tool appends each argument on its own line to "VantorelIcon.args" and exits with 3,
    // so every build with an icon reports "Error adding the icon" while the test can still read
    // what the tool was given.
    WriteScript(Program + "Binaries/Win32/VantorelIcon", "printf '%s\\n' \"$@\" >> \"$0.args\"\nexit 3\n");
    // TearDown clears this path again so the next test does not inherit the fake installation.
    TProgramPaths::SetProgramDirPath(Program);
    Config = std::make_unique<TProgramConfig>(Root + "General.xml");

    // The archive folder comes from this folder's name in lower case: "MyApp" gives "myapp"
    // whatever the project's Name is, as the tests with other Names show.
    App = Root + "work/MyApp/";
    WriteAll(App + "index.html", "<html>index</html>");
    WriteAll(App + "css/Site.css", "body{}");
    WriteAll(App + "sub/deep/data.json", "{}");
    // A hidden file is expected inside the archive, while notes.md is dropped by the mask "*.md"
    // and the earlier output is dropped as a compiled app of this project.
    WriteAll(App + ".hidden", "hidden");
    WriteAll(App + "notes.md", "excluded by the project's masks");
    WriteAll(App + "My App_Win64.exe", "previous output");
    WriteAll(Root + "outside/secret.txt", "outside the app folder");
    // A link to a folder outside the app: the build must leave it out instead of packing the
    // secret file behind it.
    QFile::link(Root + "outside", App + "linked");
    ProjectPath = App + "My App.vkr";
    WriteProject("<Name>My App</Name><ExcludeMasks>*.md</ExcludeMasks>");

    // Every status is recorded; tests set CancelAt to a status text so the build is cancelled
    // right when that status is raised.
    Compiler.OnCompilerStatus = [this](TCompilerModule &, const QString &msg, bool &cancel) {
      Statuses.append(msg);
      if (msg == CancelAt)
        cancel = true;
    };
    Compiler.OnCompilerError = [this](TCompilerModule &, const QString &msg) { Errors.append(msg); };
  }

  void TearDown() override { TProgramPaths::SetProgramDirPath(QString()); }

  // A compiler that records like Compiler, made now: it takes the signing tools as configured at this point, and
  // the language when one is given.
  std::unique_ptr<TCompilerModule> NewCompiler(const TI18nModule *language = nullptr) {
    // The signing tools are handed over at construction; SigningToolsAreTakenWhenTheCompilerIsMade
    // shows that changing Config afterwards does not reach this compiler.
    TCompilerContext context{Config->SigningTools.SigningTools, {}};
    // The lambda keeps only the pointer, so the language module must outlive the returned
    // compiler.
    if (language)
      context.Translator = [language](const QString &english) { return language->Translate(english); };
    auto compiler = std::make_unique<TCompilerModule>(std::move(context));
    // The handlers are copied from Compiler, so statuses and errors from this compiler land in the
    // same Statuses and Errors lists.
    compiler->OnCompilerStatus = Compiler.OnCompilerStatus;
    compiler->OnCompilerError = Compiler.OnCompilerError;
    return compiler;
  }

  // Writes a UTF-8 file with a BOM and CRLF line ends around a fixed App ID; passing an empty
  // index leaves out the IndexHtml element, which makes the project invalid.
  void WriteProject(const QByteArray &settings, const QByteArray &index = "<IndexHtml>index.html</IndexHtml>") {
    WriteAll(ProjectPath, "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<Vantorel><App>"
                          "<ID>{11111111-2222-3333-4444-555555555555}</ID>" +
                              index + settings + "</App></Vantorel>\r\n");
  }

  // The installed runtimes in place of the stand-ins: programs an app archive can be found in.
  bool UseRealStubs() const {
    // QFile::copy does not overwrite an existing file, so each runtime is removed first; any
    // failure returns false and the callers ASSERT on it.
    for (const char *stub : {"Binaries/Win64/VantorelRuntime.dll", "Binaries/Win32/VantorelRuntime.dll"})
      if (!QFile::remove(Program + stub) || !QFile::copy(DistDir() + stub, Program + stub))
        return false;
    return true;
  }

  // The user's temporary folder, looked at without creating it.
  static QString UserTempDir() { return TProgramPaths::GetUserDocumentsFolder() + "Temp/"; }
  // Hidden entries are listed as well, so a failure message shows every leftover in the temporary
  // folder.
  QStringList TempEntries() const {
    return QDir(UserTempDir()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
  }

  // The archive appended to an output, opened.
  std::unique_ptr<TAppArchiveReader> ArchiveOf(const QString &output, const QByteArray &stub) {
    // Reads the whole output; the archive begins right after the runtime bytes, so the remainder
    // after stub.size() is what the reader opens.
    const QByteArray bytes = ReadAll(output);
    EXPECT_TRUE(bytes.startsWith(stub));
    auto reader = std::make_unique<TAppArchiveReader>();
    const auto opened = reader->Open(bytes.mid(stub.size()), TArchivePassword::Get());
    // EXPECT rather than ASSERT because a helper that returns a value cannot use ASSERT; the
    // reader is returned even when opening failed, and later Extract calls then fail visibly.
    EXPECT_TRUE(opened) << (opened ? "" : opened.error().toStdString());
    return reader;
  }

  // Removed with all its contents when the fixture is destroyed.
  QTemporaryDir FRoot;
  QString Root, Program, App, ProjectPath;
  std::unique_ptr<TProgramConfig> Config;
  // Built without signing tools or a translator; tests that need either use NewCompiler after
  // setting Config.
  TCompilerModule Compiler;
  QStringList Statuses, Errors;
  QString CancelAt;
};

TEST_F(CompilerModuleTest, BuildsBothAppsWithTheirArchives) {
  Compiler.CompileFromFile(ProjectPath);
  // On failure the message shows every error and status to explain where the build stopped.
  ASSERT_TRUE(Compiler.Success()) << Errors.join('\n').toStdString() << Statuses.join('\n').toStdString();
  EXPECT_FALSE(Compiler.Cancelled());
  EXPECT_TRUE(Errors.isEmpty());

  // Each architecture pairs its output with the runtime bytes it must start with and the name its
  // loader gets inside the archive.
  for (const auto &[output, stub, loader] :
       {std::tuple{App + "My App_Win64.exe", Stub64, QString("WebView2LoaderWin64.dll")},
        std::tuple{App + "My App_Win32.exe", Stub32, QString("WebView2LoaderWin32.dll")}}) {
    SCOPED_TRACE(output.toStdString());
    // The outputs must be executable by everyone, not only by their owner.
    EXPECT_TRUE(QFileInfo(output).permissions() & QFile::ExeOwner);
    EXPECT_TRUE(QFileInfo(output).permissions() & QFile::ExeOther);
    const auto archive = ArchiveOf(output, stub);
    QStringList members = archive->MemberNames();
    members.sort();
    // Each archive holds its own loader, the app files under "myapp/", the script member and the
    // settings file; the other architecture's loader is not among them.
    QStringList expected = {
        loader,          "myapp/.hidden", "myapp/css/Site.css", "myapp/index.html", "myapp/sub/deep/data.json",
        "vkr-webviewjs", "vkr.ini"};
    expected.sort();
    EXPECT_EQ(members, expected) << "the previous output, the project file, *.md and the linked folder stay out";
    EXPECT_EQ(archive->Extract("myapp/css/Site.css").value(), "body{}");
    EXPECT_EQ(archive->Extract(loader).value(), loader.contains("64") ? "LOADER-X64" : "LOADER-X86");
    // The project sets no script, so the member exists but is empty.
    EXPECT_EQ(archive->Extract("vkr-webviewjs").value(), QByteArray());
    // The settings are UTF-16LE with a BOM and CRLF line ends; every setting the project leaves
    // out appears with its default, and ExcludeMasks carries the project's "*.md".
    EXPECT_EQ(
        archive->Extract("vkr.ini").value(),
        Utf16LeWithBom("[App]\r\nID={11111111-2222-3333-4444-555555555555}\r\nName=My App\r\nDirName=myapp\r\n"
                       "IndexHtml=index.html\r\nTheme=Windows\r\nPassword=\r\nWebviewArguments=--disable-logging "
                       "--disable-features=RendererCodeIntegrity "
                       "--enable-features=msSpeechRecognition --autoplay-policy=no-user-gesture-required\r\n"
                       "AllowDebug=0\r\nAllowZoom=0\r\nAllowContextMenu=0\r\nAllowInstances=0\r\n"
                       "DynamicAppTitle=0\r\nEdgeInstaller=0\r\nExcludeMasks=*.md\r\nTop=50\r\nLeft=50\r\n"
                       "Width=800\r\nHeight=600\r\nMaxWidth=0\r\nMaxHeight=0\r\nMinWidth=0\r\nMinHeight=0\r\n"
                       "WindowStyle=0\r\nWindowOrder=0\r\nWindowBorder=2\r\nWindowState=0\r\nWindowPosition=0\r\n"
                       "InstallFormColor=-16777190\r\nInstallIndicatorColor=1\r\nInstallIndicatorType=0\r\n\r\n"));
  }
  // A successful build removes the user temporary folder when nothing else is left in it.
  EXPECT_FALSE(QFileInfo::exists(UserTempDir())) << TempEntries().join(' ').toStdString();

  // The per-file "Adding" lines are checked separately, so this list keeps only the steps of the
  // build.
  QStringList road;
  for (const QString &status : Statuses)
    if (!status.startsWith("Adding \""))
      road.append(status);
  // Both outputs are compiled before either "Output at" line appears; the "Leaving out" lines name
  // each skipped entry with its reason.
  EXPECT_EQ(road, QStringList({"Loading app project file", "Preparing the app for Windows 64 bits",
                               "Adding author information for Windows 64 bits", "Preparing the app for Windows 32 bits",
                               "Adding author information for Windows 32 bits", "Compiling the Edge WebView2 loader",
                               "Skipping the optional Edge WebView2 installer", "Compiling app files",
                               "Leaving out \"myapp/My App.vkr\": it is a project file of this app.",
                               "Leaving out \"myapp/My App_Win64.exe\": it is a compiled app of this project.",
                               "Leaving out \"myapp/linked\": it is a link to a folder.",
                               "Compiling the app for Windows 64 bits", "Compiling the app for Windows 32 bits",
                               "Output at: " + App + "My App_Win64.exe", "Output at: " + App + "My App_Win32.exe"}))
      << "each output is put in place once all are whole";
  // One line per app file, in path order; the loader, script and settings members are never
  // announced.
  const QStringList announced = Statuses.filter("Adding \"");
  EXPECT_EQ(announced, QStringList({"Adding \"myapp/.hidden\"", "Adding \"myapp/css/Site.css\"",
                                    "Adding \"myapp/index.html\"", "Adding \"myapp/sub/deep/data.json\""}))
      << "each app file once, the fixed members never";
}

// Handlers shared by several compilers tell them apart by the sender; the extra status event stays silent.
TEST_F(CompilerModuleTest, EventsNameTheirCompilerAndTheExtraStatusIsNeverRaised) {
  // Two compilers share one set of handlers, so only the sender argument tells their events apart.
  TCompilerModule first, second;
  QList<const TCompilerModule *> senders;
  int extraStatuses = 0;
  for (TCompilerModule *compiler : {&first, &second}) {
    compiler->OnCompilerStatus = [&](TCompilerModule &sender, const QString &, bool &) { senders.append(&sender); };
    compiler->OnCompilerError = [&](TCompilerModule &sender, const QString &) { senders.append(&sender); };
    // Counts any use of the extra status event; the test expects none.
    compiler->OnCompilerStatusEx = [&](TCompilerModule &, const QString &, bool &) { ++extraStatuses; };
  }
  first.CompileFromFile(ProjectPath);
  ASSERT_TRUE(first.Success());
  // Everything recorded so far came from the first compiler.
  const qsizetype firstCount = senders.size();
  // Both arguments empty removes Name and IndexHtml, so the second build fails at validation after
  // its one loading status: exactly one status and one error, both from the second compiler.
  WriteProject("", "");
  second.CompileFromFile(ProjectPath);
  ASSERT_FALSE(second.Success());
  EXPECT_EQ(senders.count(&first), firstCount);
  EXPECT_EQ(senders.mid(firstCount), QList<const TCompilerModule *>({&second, &second})) << "the status and the error";
  EXPECT_EQ(extraStatuses, 0);
}

// Every broken project must fail after the loading status alone, with exactly one error and no
// file touched.
TEST_F(CompilerModuleTest, ProjectErrorsStopBeforeAnythingIsWritten) {
  const struct {
    QByteArray Xml;
    QString Error;
  } cases[] = {
      {"<Vantorel><Other/></Vantorel>", "Missing \"App\" node in the app project file"},
      {"not xml at all", "Missing \"App\" node in the app project file"},
      {"<App><ID> </ID><IndexHtml>index.html</IndexHtml></App>", "The App ID cannot be an empty string."},
      {"<App><ID>x</ID></App>", "This app do not have any existing index.html file."},
      {"<App><ID>x</ID><IndexHtml>missing.html</IndexHtml></App>",
       "This app do not have any existing index.html file."},
      {"<App><ID>x</ID><IndexHtml>css</IndexHtml></App>", "This app do not have any existing index.html file."},
      {"<App><ID>x</ID><IndexHtml>index.html</IndexHtml><Name> </Name></App>",
       "The app name cannot be an empty string."},
      {"<App><ID>x</ID><IndexHtml>index.html</IndexHtml><Name>../x</Name></App>",
       "The app name cannot be \".\" or contain \"/\" or \"..\"."},
      {"<App><ID>x</ID><IndexHtml>index.html</IndexHtml><Name>a/b</Name></App>",
       "The app name cannot be \".\" or contain \"/\" or \"..\"."},
      {"<App><ID>x</ID><IndexHtml>index.html</IndexHtml><Name>.</Name></App>",
       "The app name cannot be \".\" or contain \"/\" or \"..\"."},
      // What the runtime would refuse by ending silently.
      {"<App><ID>../x</ID><IndexHtml>index.html</IndexHtml></App>",
       "The App ID cannot hold \".\" or \"..\" between its separators."},
      {"<App><ID>a\\..\\b</ID><IndexHtml>index.html</IndexHtml></App>",
       "The App ID cannot hold \".\" or \"..\" between its separators."},
      {"<App><ID>/abs</ID><IndexHtml>index.html</IndexHtml></App>", "The App ID cannot begin with \"/\" or \"\\\"."},
      {"<App><ID>" + QByteArray(256, 'x') + "</ID><IndexHtml>index.html</IndexHtml></App>",
       "The App ID cannot be longer than 255 bytes in UTF-8."},
      {"<App><ID>a&#10;b</ID><IndexHtml>index.html</IndexHtml></App>",
       "The App ID cannot hold a line break or another control character."},
      // Each would start lines of its own in the app's settings: a password of the project's choosing.
      {"<App><ID>x</ID><IndexHtml>index.html</IndexHtml><Name>x&#10;Password=&#10;IndexHtml=evil.html</Name></App>",
       "The app's Name cannot hold a line break or another control character."},
      {"<App><ID>x</ID><IndexHtml>index.html</IndexHtml><Password>a&#13;IndexHtml=evil.html</Password></App>",
       "The app's Password cannot hold a line break or another control character."},
      {"<App><ID>x</ID><IndexHtml>index.html</IndexHtml><Theme>Carbon&#9;x</Theme></App>",
       "The app's Theme cannot hold a line break or another control character."},
      {"<App><ID>x</ID><IndexHtml>index.html</IndexHtml><WebviewArguments><![CDATA[--a\nPassword=]]></"
       "WebviewArguments></App>",
       "The app's WebviewArguments cannot hold a line break or another control character."},
      {"<App><ID>x</ID><IndexHtml>index.html</IndexHtml><ExcludeMasks>*.md&#x85;x</ExcludeMasks></App>",
       "The app's ExcludeMasks cannot hold a line break or another control character."},
  };
  // The lists are cleared for each case so each expectation covers only that case.
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Xml.constData());
    WriteAll(ProjectPath, c.Xml);
    Statuses.clear();
    Errors.clear();
    Compiler.CompileFromFile(ProjectPath);
    EXPECT_FALSE(Compiler.Success());
    EXPECT_FALSE(Compiler.Cancelled());
    EXPECT_EQ(Errors, QStringList{c.Error});
    // Only the loading status: validation ends the build before any preparing step.
    EXPECT_EQ(Statuses, QStringList{"Loading app project file"});
    EXPECT_FALSE(QFileInfo::exists(App + "My App_Win32.exe"));
    // The earlier Win64 output must stay byte for byte, and no Win32 output or temporary folder
    // may appear.
    EXPECT_EQ(ReadAll(App + "My App_Win64.exe"), "previous output");
    EXPECT_FALSE(QFileInfo::exists(UserTempDir()));
  }
}

// The Name is no mask: a ";" in it once let the half-built executable into its own archive, a "*" left every app
// file out and the build still succeeded.
TEST_F(CompilerModuleTest, TheBuildsOwnOutputsStayOutByTheirPathsWhateverTheName) {
  // Files named like pieces of the Names below: were a Name split at ";" and used as masks, "a;b"
  // would drop "a" and "*;x" would drop everything.
  WriteAll(App + "a", "an app file named like a piece of the Name");
  WriteAll(App + "x", "another");
  // Without the earlier Win64 output, only the outputs of this loop sit in the app folder.
  QFile::remove(App + "My App_Win64.exe");
  for (const QString name : {"a;b", "*;x", "[a]?"}) {
    SCOPED_TRACE(name.toStdString());
    WriteProject("<Name>" + name.toUtf8() + "</Name>");
    // A stale output under this Name must be recognised by its path, whatever mask characters the
    // Name holds.
    WriteAll(App + name + "_Win32.exe", "previous output");
    // A project file deeper in the folder with an upper-case extension is still left out, since
    // none of the expected members below is in "sub/" except the data file.
    WriteAll(App + "sub/" + name + ".VKR", "a project file named after the app");
    Errors.clear();
    Compiler.CompileFromFile(ProjectPath);
    ASSERT_TRUE(Compiler.Success()) << Errors.join('\n').toStdString();
    for (const auto &[output, stub] :
         {std::pair{App + name + "_Win64.exe", Stub64}, {App + name + "_Win32.exe", Stub32}}) {
      // Only the app folder's members are compared, so the loader and settings members do not
      // matter here.
      QStringList members = ArchiveOf(output, stub)->MemberNames().filter("myapp/");
      members.sort();
      EXPECT_EQ(members.join(' '), "myapp/.hidden myapp/a myapp/css/Site.css myapp/index.html "
                                   "myapp/notes.md myapp/sub/deep/data.json myapp/x")
          << output.toStdString();
    }
    // Cleaned up so the next Name's run does not see these files as app files.
    QFile::remove(App + name + "_Win64.exe");
    QFile::remove(App + name + "_Win32.exe");
    QFile::remove(App + "sub/" + name + ".VKR");
  }
}

// What would leak from the developer's machine (project files with the app's password, the compile script with
// its paths, any file a link leads to) or make each app carry the one before stays out whatever its name, and the
// build's lines say so.
TEST_F(CompilerModuleTest, FilesTheUserNeverMeantToShipStayOutAndAreNamed) {
  // The outputs become app files of later builds and the final one is read through its image end,
  // so real runtime images are used here.
  ASSERT_TRUE(UseRealStubs());
  // The app as built under an earlier name, and the app of another project in the same folder.
  WriteProject("<Name>Old Name</Name><OutputWin32>0</OutputWin32>");
  Compiler.CompileFromFile(ProjectPath);
  ASSERT_TRUE(Compiler.Success()) << Errors.join('\n').toStdString();
  WriteAll(App + "other.vkr", "<App><ID>{99999999-2222-3333-4444-555555555555}</ID><IndexHtml>index.html</IndexHtml>"
                              "<Name>Other</Name><OutputWin32>0</OutputWin32></App>");
  // The other project has its own ID, so its output Other_Win64.exe is shipped by the final build,
  // as the member list expects.
  Compiler.CompileFromFile(App + "other.vkr");
  ASSERT_TRUE(Compiler.Success()) << Errors.join('\n').toStdString();
  // The project renamed: its file under a new name, the old one kept as a copy.
  QFile::rename(ProjectPath, App + "backup.vkr");
  ProjectPath = App + "Gallery.vkr";
  WriteProject("<Name>My App</Name><OutputWin32>0</OutputWin32>");
  // This script names the current project file, so it is left out as the compile script; tools.sh
  // names another path and ships.
  WriteAll(App + "build-gallery.sh", "#!/bin/sh\n# made by the IDE\nAPP='" + ProjectPath.toUtf8() +
                                         "'\nCOMPILER='/opt/cli'\n\"$COMPILER\" \"$APP\"\n");
  WriteAll(App + "tools.sh", "#!/bin/sh\nAPP='/elsewhere/Gallery.vkr'\n");
  // Links to files outside the app folder, by absolute path and by a relative path climbing out of
  // "sub", are left out; a relative link inside the folder ships as alias.html.
  QFile::link(Root + "outside/secret.txt", App + "shadow");
  QFile::link("/etc/shadow", App + "etc-shadow");
  QFile::link("../../../outside/secret.txt", App + "sub/up");
  QFile::link("index.html", App + "alias.html");
  // A dangling link is neither packed nor named in a "Leaving out" line.
  QFile::link("missing.html", App + "dangling.html");
  Statuses.clear();
  Compiler.CompileFromFile(ProjectPath);
  ASSERT_TRUE(Compiler.Success()) << Errors.join('\n').toStdString();

  // With real runtimes the archive starts at the image end rather than after a known byte string.
  const auto imageEnd = TExeImage::ImageEndOffset(App + "My App_Win64.exe");
  ASSERT_TRUE(imageEnd);
  TAppArchiveReader archive;
  ASSERT_TRUE(archive.Open(ReadAll(App + "My App_Win64.exe").mid(qsizetype(*imageEnd)), TArchivePassword::Get()));
  QStringList members = archive.MemberNames().filter("myapp/");
  members.sort();
  EXPECT_EQ(members.join(' '), "myapp/.hidden myapp/Other_Win64.exe myapp/alias.html myapp/css/Site.css "
                               "myapp/index.html myapp/notes.md myapp/other.vkr myapp/sub/deep/data.json "
                               "myapp/tools.sh");
  const QString tail = "\": it is ";
  // The "Leaving out" lines come in path order, one per skipped entry, each with its reason.
  EXPECT_EQ(Statuses.filter("Leaving out").join('\n').toStdString(),
            QStringList({"Leaving out \"myapp/Gallery.vkr" + tail + "a project file of this app.",
                         "Leaving out \"myapp/My App_Win64.exe" + tail + "a compiled app of this project.",
                         "Leaving out \"myapp/Old Name_Win64.exe" + tail + "a compiled app of this project.",
                         "Leaving out \"myapp/backup.vkr" + tail + "a project file of this app.",
                         "Leaving out \"myapp/build-gallery.sh" + tail + "the compile script of this project.",
                         "Leaving out \"myapp/etc-shadow" + tail + "a link to a file outside the app folder.",
                         "Leaving out \"myapp/linked" + tail + "a link to a folder.",
                         "Leaving out \"myapp/shadow" + tail + "a link to a file outside the app folder.",
                         "Leaving out \"myapp/sub/up" + tail + "a link to a file outside the app folder."})
                .join('\n')
                .toStdString());

  // An index page that leads outside is no app at all.
  QFile::remove(App + "index.html");
  // The index page itself now leads outside the folder, which fails the build with its own error.
  QFile::link(Root + "outside/secret.txt", App + "index.html");
  Errors.clear();
  Compiler.CompileFromFile(ProjectPath);
  EXPECT_FALSE(Compiler.Success());
  EXPECT_EQ(Errors, QStringList{"The index page \"index.html\" is a link to a file outside the app folder."});
}

// Masks that cover the index page must fail the build before any output is written.
TEST_F(CompilerModuleTest, ABuildThatWouldPackNoIndexPageFailsBeforeWriting) {
  // Each mask set matches index.html: by "*", by its base name, or by "*.html".
  for (const QByteArray masks : {"*", "index.*", "*.html;*.md"}) {
    SCOPED_TRACE(masks.constData());
    WriteProject("<Name>My App</Name><ExcludeMasks>" + masks + "</ExcludeMasks>");
    Errors.clear();
    Compiler.CompileFromFile(ProjectPath);
    EXPECT_FALSE(Compiler.Success());
    EXPECT_EQ(Errors, QStringList{"The index page \"index.html\" is left out of the app: check the exclusion masks."});
    EXPECT_FALSE(QFileInfo::exists(App + "My App_Win32.exe"));
    EXPECT_EQ(ReadAll(App + "My App_Win64.exe"), "previous output");
    EXPECT_FALSE(QFileInfo::exists(UserTempDir()));
  }
}

// A folder the build cannot enter fails it, rather than an app built without its files; one the masks leave out
// does not count.
TEST_F(CompilerModuleTest, AFolderOfTheAppThatCannotBeReadFailsTheBuild) {
  // The mode set below does not keep root out, so the test cannot fail the build that way.
  if (::geteuid() == 0)
    GTEST_SKIP() << "a folder's mode keeps no one but root out";
  WriteProject("<Name>My App</Name><ExcludeMasks>*.skip</ExcludeMasks>");
  // "locked.skip" matches the mask "*.skip", so its unreadable state must not count.
  for (const char *folder : {"locked", "sub/locked", "locked.skip"}) {
    QDir().mkpath(App + folder);
    WriteAll(App + folder + "/app.js", "");
    ::chmod(QFile::encodeName(App + folder).constData(), 0);
  }
  Compiler.CompileFromFile(ProjectPath);
  // Modes are restored before any ASSERT so the temporary folder can still be removed whatever
  // happens.
  for (const char *folder : {"locked", "sub/locked", "locked.skip"})
    ::chmod(QFile::encodeName(App + folder).constData(), 0755);
  EXPECT_FALSE(Compiler.Success());
  ASSERT_EQ(Errors.size(), 1);
  // Exactly one error, naming one of the two unreadable folders that are not excluded; which one
  // comes first is not fixed.
  EXPECT_TRUE(Errors[0] == "The folder \"locked\" of the app cannot be read." ||
              Errors[0] == "The folder \"sub/locked\" of the app cannot be read.")
      << Errors[0].toStdString();
  EXPECT_EQ(ReadAll(App + "My App_Win64.exe"), "previous output");
}

// A project file that cannot be read is thrown as TCompilerFault instead of reported through
// OnCompilerError.
TEST_F(CompilerModuleTest, UnreadableProjectIsAFault) {
  EXPECT_THROW(Compiler.CompileFromFile(Root + "missing.vkr"), TCompilerFault);
  EXPECT_FALSE(Compiler.Success());
}

// A build that ends early, however it ends, leaves the earlier apps byte for byte and no file of its own: each
// output is made beside its final name and put in place only at the end.
TEST_F(CompilerModuleTest, ABuildThatEndsEarlyLeavesTheEarlierAppsAsTheyWere) {
  // The signer succeeds, so the signing step runs and a cancel can be placed on it.
  const QString signer = Root + "signer";
  WriteScript(signer, "exit 0\n");
  // A tool entry is its name, a "¶" separator and its command line, where %EXE% is replaced by the
  // output's path.
  Config->SigningTools.SigningTools = {"Signer\u00B6\"" + signer + "\" %EXE%"};
  WriteProject("<Name>My App</Name><SigningToolName>Signer</SigningToolName>");
  // Earlier outputs with the right runtime bytes at their start, so a partly written replacement
  // would differ from them.
  const QByteArray earlier64 = Stub64 + "archive of an earlier build", earlier32 = Stub32 + "an earlier one";
  const struct {
    const char *Case;
    QString CancelAt;
    std::function<void()> Break; // makes the build fail; put right by Mend
    std::function<void()> Mend;
    // True when the build is expected to throw TCompilerFault rather than report an error.
    bool Fault;
  } cases[] = {
      {"cancel before any file is added", "Compiling app files", {}, {}, false},
      {"cancel among the app files", "Adding \"myapp/css/Site.css\"", {}, {}, false},
      {"cancel after both appends", "Compiling the app for Windows 32 bits", {}, {}, false},
      {"cancel while signing, the last step", "Signing the app executable for Windows 32 bits", {}, {}, false},
      {"the x86 runtime is missing once the x64 app is made", "",
       [&] { QFile::rename(Program + "Binaries/Win32/VantorelRuntime.dll", Root + "runtime32"); },
       [&] { QFile::rename(Root + "runtime32", Program + "Binaries/Win32/VantorelRuntime.dll"); }, false},
      {"a missing installation file is a fault", "",
       [&] { QFile::rename(Program + "Binaries/Win32/WebView2Loader.dll", Root + "loader32"); },
       [&] { QFile::rename(Root + "loader32", Program + "Binaries/Win32/WebView2Loader.dll"); }, true},
  };
  // The earlier outputs are rewritten and the folder listing taken again for each case, so each
  // case is judged on its own.
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Case);
    WriteAll(App + "My App_Win64.exe", earlier64);
    WriteAll(App + "My App_Win32.exe", earlier32);
    const QStringList before = QDir(App).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    Statuses.clear();
    CancelAt = c.CancelAt;
    if (c.Break)
      c.Break();
    // A fresh compiler takes the signing tool set above; Compiler was built before it.
    const auto compiler = NewCompiler();
    if (c.Fault)
      EXPECT_THROW(compiler->CompileFromFile(ProjectPath), TCompilerFault);
    else
      compiler->CompileFromFile(ProjectPath);
    // Mend runs before the assertions so a failing check does not leave the installation broken
    // for later cases.
    if (c.Mend)
      c.Mend();
    EXPECT_FALSE(compiler->Success());
    // Cancelled holds only for the cases with a cancel point; the missing-runtime case fails
    // without cancelling.
    EXPECT_EQ(compiler->Cancelled(), !c.CancelAt.isEmpty());
    if (!c.CancelAt.isEmpty()) {
      EXPECT_TRUE(Statuses.contains(c.CancelAt)) << Statuses.join('\n').toStdString();
    }
    EXPECT_TRUE(Statuses.filter("Output at").isEmpty());
    EXPECT_EQ(ReadAll(App + "My App_Win64.exe"), earlier64);
    EXPECT_EQ(ReadAll(App + "My App_Win32.exe"), earlier32);
    // The same listing as before: no temporary output is left beside the final names.
    EXPECT_EQ(QDir(App).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before) << "no partial file";
    EXPECT_FALSE(QFileInfo::exists(UserTempDir())) << TempEntries().join(' ').toStdString();
  }
}

// An output that cannot be written says why, in the system's words, after the line the user knows.
TEST_F(CompilerModuleTest, AnOutputThatCannotBeWrittenSaysWhy) {
  // Each case makes the output impossible to write and expects the fixed line followed by the
  // system's reason.
  const struct {
    const char *Case;
    std::function<void()> Prepare;
    QString Error;
  } cases[] = {
      {"a folder holds the output's name", [&] { WriteAll(App + "My App_Win64.exe/kept", "a file of the user"); },
       "The runtime for Windows 64 bits cannot be copied to \"" + App + "My App_Win64.exe\". Is a directory."},
      {"the app folder is read-only",
       [&] {
         // Root ignores the mode, so the case does nothing then and its expected error stays
         // empty.
         if (::geteuid() != 0)
           ::chmod(QFile::encodeName(App).constData(), 0555);
       },
       ::geteuid() == 0
           ? QString() // a folder's mode keeps no one but root out
           : "The runtime for Windows 64 bits cannot be copied to \"" + App + "My App_Win64.exe\". Permission denied."},
      {"the runtime is missing", [&] { QFile::remove(Program + "Binaries/Win32/VantorelRuntime.dll"); },
       "The runtime for Windows 32 bits cannot be copied to \"" + App +
           "My App_Win32.exe\". No such file or directory."},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Case);
    // The Win64 output is removed so the path is free for the first case's folder.
    QFile::remove(App + "My App_Win64.exe");
    c.Prepare();
    Errors.clear();
    const auto compiler = NewCompiler();
    compiler->CompileFromFile(ProjectPath);
    ::chmod(QFile::encodeName(App).constData(), 0755);
    // An empty expected error marks the case run as root, which proves nothing here.
    if (c.Error.isEmpty())
      continue;
    EXPECT_FALSE(compiler->Success());
    EXPECT_EQ(Errors.join('\n'), c.Error);
    // The Win32 output must not appear in any case; the missing-runtime case fails at its own
    // copy.
    EXPECT_FALSE(QFileInfo::exists(App + "My App_Win32.exe"));
    EXPECT_FALSE(QFileInfo::exists(UserTempDir()));
  }
}

// A failed append is told by the fixed line the user knows, with the reason on the line after it; the earlier app
// stays.
TEST_F(CompilerModuleTest, AFailedAppendSaysWhyAndKeepsTheEarlierApp) {
  // Only a Win64 output, so the failed append is the build's only append.
  WriteProject("<Name>My App</Name><OutputWin32>0</OutputWin32>");
  Compiler.OnCompilerStatus = [this](TCompilerModule &, const QString &msg, bool &) {
    Statuses.append(msg);
    // Deleting every build folder in the user temporary folder at this status takes away the
    // archive the append needs.
    if (msg == "Compiling the app for Windows 64 bits") // the archive goes missing
      for (const QString &build : QDir(UserTempDir()).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        QDir(UserTempDir() + build).removeRecursively();
  };
  Compiler.CompileFromFile(ProjectPath);
  EXPECT_FALSE(Compiler.Success());
  EXPECT_FALSE(Compiler.Cancelled());
  const qsizetype sorry =
      Statuses.indexOf("Sorry, an error occur and the 64 bits compilation fails, please, try again");
  ASSERT_NE(sorry, -1) << Statuses.join('\n').toStdString();
  // The line after the fixed apology gives the reason, starting with the file that could not be
  // opened.
  EXPECT_TRUE(Statuses.value(sorry + 1).startsWith("Cannot open \"")) << Statuses.value(sorry + 1).toStdString();
  EXPECT_EQ(ReadAll(App + "My App_Win64.exe"), "previous output");
  // No hidden ".part" file from the failed build may remain in the app folder.
  EXPECT_EQ(QDir(App).entryList({".*.part"}, QDir::Files | QDir::Hidden), QStringList());
}

TEST_F(CompilerModuleTest, TargetsAndInstaller) {
  // Both outputs are off; the checks below show a Win64 app is still made and no Win32 one.
  WriteProject("<Name>My App</Name><OutputWin32>0</OutputWin32><OutputWin64>0</OutputWin64>"
               "<EdgeInstaller>1</EdgeInstaller><AllowZoom>True</AllowZoom>"
               "<WebviewJavascript><![CDATA[ console.log('é'); ]]></WebviewJavascript>");
  QFile::remove(App + "My App_Win64.exe");
  // The command-line switch fills AllowDebug because the project does not set it.
  Compiler.AllowDebug = true;
  Compiler.CompileFromFile(ProjectPath);
  ASSERT_TRUE(Compiler.Success());
  EXPECT_FALSE(QFileInfo::exists(App + "My App_Win32.exe"));
  const auto archive = ArchiveOf(App + "My App_Win64.exe", Stub64);
  EXPECT_EQ(archive->Extract("WebView2Installer.exe").value(), "INSTALLER");
  // The script is stored as UTF-8 bytes with its surrounding spaces kept.
  EXPECT_EQ(archive->Extract("vkr-webviewjs").value(), QString(" console.log('é'); ").toUtf8());
  const QByteArray ini = archive->Extract("vkr.ini").value();
  // mid(2) drops the BOM so the fragment can be found inside the file; "True" is not read as a
  // boolean, so AllowZoom keeps its default 0.
  EXPECT_TRUE(ini.contains(Utf16LeWithBom("AllowDebug=1\r\nAllowZoom=0\r\n").mid(2)))
      << "a word in capitals is no boolean";
  EXPECT_TRUE(ini.contains(Utf16LeWithBom("EdgeInstaller=1\r\n").mid(2)));
  EXPECT_TRUE(Statuses.contains("Compiling the optional Edge WebView2 installer"));
}

// The switch of the command-line compiler only fills in for a project that does not say it itself.
TEST_F(CompilerModuleTest, ProjectDebugSettingWinsOverTheDefault) {
  // "0", "false" and "1" are read from the project; an absent element or "True" falls back to the
  // compiler's AllowDebug, so "True" gives 1 with the switch and 0 without.
  const struct {
    QByteArray Element;
    bool Default;
    QByteArray Written;
  } cases[] = {
      {"", true, "AllowDebug=1"},
      {"", false, "AllowDebug=0"},
      {"<AllowDebug>0</AllowDebug>", true, "AllowDebug=0"},
      {"<AllowDebug>false</AllowDebug>", true, "AllowDebug=0"},
      {"<AllowDebug>1</AllowDebug>", false, "AllowDebug=1"},
      {"<AllowDebug>True</AllowDebug>", true, "AllowDebug=1"},
      {"<AllowDebug>True</AllowDebug>", false, "AllowDebug=0"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE((c.Element + (c.Default ? " with the switch" : " without the switch")).constData());
    WriteProject("<Name>My App</Name><OutputWin32>0</OutputWin32>" + c.Element);
    // A new compiler for each case, so one case's AllowDebug does not carry over.
    TCompilerModule compiler;
    compiler.AllowDebug = c.Default;
    compiler.CompileFromFile(ProjectPath);
    ASSERT_TRUE(compiler.Success());
    const QByteArray ini = ArchiveOf(App + "My App_Win64.exe", Stub64)->Extract("vkr.ini").value();
    EXPECT_TRUE(ini.contains(Utf16LeWithBom(c.Written + "\r\n").mid(2)));
  }
}

TEST_F(CompilerModuleTest, IconToolAndSigningToolGetTheirArgumentsWhole) {
  // Quotes, a semicolon, "$(x)" and backticks must reach the tools inside one argument, untouched
  // by any shell.
  const QString name = "It's \"my\" app; $(x) `y`";
  const QString signer = Root + "sign tool.sh";
  // The signer records its arguments and appends "SIGNED" to its second argument, which is the
  // path after "--file".
  WriteScript(signer, "printf '%s\\n' \"$@\" >> \"$0.args\"\nprintf SIGNED >> \"$2\"\n");
  // "Broken" has no separator and "signer" differs in case from the project's "Signer"; the build
  // must pick the third entry, or /bin/false would run.
  Config->SigningTools.SigningTools = {"Broken", "signer\u00B6/bin/false",
                                       "Signer\u00B6\"" + signer + "\" --file \"%exe%\" --also %EXE% --tag x"};
  WriteAll(App + "app.ico", "icon");
  WriteProject("<Name>" + name.toHtmlEscaped().toUtf8() +
               "</Name><IcoPath>app.ico</IcoPath>"
               "<SigningToolName>Signer</SigningToolName>");
  const auto compiler = NewCompiler();
  compiler->CompileFromFile(ProjectPath);
  ASSERT_TRUE(compiler->Success()) << Errors.join('\n').toStdString();
  // The tools work on each app under a name of its own beside its final one, before it is put in place.
  const QStringList signed_ = QString::fromUtf8(ReadAll(signer + ".args")).split('\n', Qt::SkipEmptyParts);
  // Six arguments per signing run and one run per architecture.
  ASSERT_EQ(signed_.size(), 12);
  // Index 1 of each run is the path given for "%exe%"; the checks below show "%exe%" and "%EXE%"
  // are both replaced.
  const QString x64 = signed_[1], x86 = signed_[7];
  EXPECT_EQ(signed_,
            QStringList({"--file", x64, "--also", x64, "--tag", "x", "--file", x86, "--also", x86, "--tag", "x"}));
  // The tools work on a hidden file named after the final output with an extra part and ".part",
  // inside the app folder.
  EXPECT_TRUE(x64.startsWith(App + "." + name + "_Win64.exe.") && x64.endsWith(".part")) << x64.toStdString();
  EXPECT_TRUE(x86.startsWith(App + "." + name + "_Win32.exe.") && x86.endsWith(".part")) << x86.toStdString();
  EXPECT_FALSE(QFileInfo::exists(x64) || QFileInfo::exists(x86));
  // The icon tool gets the temporary executable and then the icon's full path, once per
  // architecture.
  EXPECT_EQ(QString::fromUtf8(ReadAll(Program + "Binaries/Win32/VantorelIcon.args")).split('\n', Qt::SkipEmptyParts),
            QStringList({x64, App + "app.ico", x86, App + "app.ico"}));
  EXPECT_TRUE(ReadAll(App + name + "_Win64.exe").endsWith("SIGNED")) << "the signed app is the one put in place";
  EXPECT_TRUE(ReadAll(App + name + "_Win32.exe").endsWith("SIGNED"));
  // The icon tool in the fixture exits with 3, so this error line is expected while the build
  // still succeeds.
  EXPECT_TRUE(Statuses.contains("Error adding the icon for the Windows 64 bits app"));
  EXPECT_TRUE(Statuses.contains("Signing the app executable for Windows 64 bits"));
  // One "The signing tool" result line per architecture.
  EXPECT_EQ(Statuses.filter("The signing tool").size(), 2);
  EXPECT_LT(Statuses.indexOf("Signing the app executable for Windows 64 bits"),
            Statuses.indexOf("Signing the app executable for Windows 32 bits"));
}

// A tool that cannot start, or that fails, is said with its reason on the line after the step's own; neither fails
// the build.
TEST_F(CompilerModuleTest, ToolsThatCannotStartOrFailSayWhy) {
  // Each case changes the tools in place; the same project and signing entry serve all of them.
  const QString iconTool = Program + "Binaries/Win32/VantorelIcon";
  const QString signer = Root + "signer";
  const struct {
    const char *Case;
    std::function<void()> Prepare;
    QString IconLine;   // the line after "Error adding the icon ...", its start; none when the icon went in
    QString SignerLine; // the line after "Signing the app executable ...", its start
  } cases[] = {
      {"no icon tool, no signing tool", [&] { QFile::remove(iconTool); },
       "The icon tool could not be started: \"" + iconTool + "\": ",
       "The signing tool \"Signer\" could not be started: \"" + signer + "\": "},
      {"neither executable",
       [&] {
         // WriteAll gives the recreated files default permissions, so neither can be started.
         WriteAll(iconTool, "#!/bin/sh\n");
         WriteAll(signer, "#!/bin/sh\n");
       },
       "The icon tool could not be started: \"" + iconTool + "\": ",
       "The signing tool \"Signer\" could not be started: \"" + signer + "\": "},
      {"both fail",
       [&] {
         // The reason joins the tool's output into one line: "not an icon:" and "  <icon path>"
         // become "not an icon: <icon path>".
         WriteScript(iconTool, "echo \"not an icon:\" >&2; echo \"  $2\"; exit 2\n");
         WriteScript(signer, "exit 5\n");
       },
       "The icon tool ended with exit code 2. not an icon: " + App + "app.ico",
       "The signing tool \"Signer\" ended with exit code 5."},
      {"both succeed",
       [&] {
         // The icon tool succeeds, so no icon error line appears, but the signer's exit code 0 is
         // still reported.
         WriteScript(iconTool, "echo fine\n");
         WriteScript(signer, "exit 0\n");
       },
       "", "The signing tool \"Signer\" ended with exit code 0."},
  };
  // Set before NewCompiler, which each case calls, so every compiler takes this entry.
  Config->SigningTools.SigningTools = {"Signer\u00B6\"" + signer + "\" %EXE%"};
  WriteAll(App + "app.ico", "icon");
  WriteProject("<Name>My App</Name><OutputWin32>0</OutputWin32><IcoPath>app.ico</IcoPath>"
               "<SigningToolName>Signer</SigningToolName>");
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Case);
    c.Prepare();
    Statuses.clear();
    const auto compiler = NewCompiler();
    compiler->CompileFromFile(ProjectPath);
    // Neither a tool that cannot start nor a failing tool fails the build.
    EXPECT_TRUE(compiler->Success()) << Statuses.join('\n').toStdString();
    const qsizetype iconError = Statuses.indexOf("Error adding the icon for the Windows 64 bits app");
    if (c.IconLine.isEmpty()) {
      EXPECT_EQ(iconError, -1);
    } else {
      ASSERT_NE(iconError, -1);
      EXPECT_TRUE(Statuses.value(iconError + 1).startsWith(c.IconLine)) << Statuses.value(iconError + 1).toStdString();
    }
    const qsizetype signing = Statuses.indexOf("Signing the app executable for Windows 64 bits");
    ASSERT_NE(signing, -1);
    EXPECT_TRUE(Statuses.value(signing + 1).startsWith(c.SignerLine)) << Statuses.value(signing + 1).toStdString();
    // The reason line must be at least as long as its expected start.
    EXPECT_GT(Statuses.value(signing + 1).size(), c.SignerLine.size() - 1) << "a reason follows";
  }
}

// The IDE builds on a thread of its own while the user may change the settings: a build goes by the signing tools
// as they were when its compiler was made.
TEST_F(CompilerModuleTest, SigningToolsAreTakenWhenTheCompilerIsMade) {
  const QString signer = Root + "signer";
  WriteScript(signer, "printf '%s\\n' \"$@\" >> \"$0.args\"\n");
  WriteProject("<Name>My App</Name><OutputWin32>0</OutputWin32><SigningToolName>Signer</SigningToolName>");
  // The signing tool is changed after the compiler exists; only "first" may reach the signer.
  Config->SigningTools.SigningTools = {"Signer\u00B6\"" + signer + "\" first"};
  const auto compiler = NewCompiler();
  Config->SigningTools.SigningTools = {"Signer\u00B6\"" + signer + "\" changed"};
  compiler->CompileFromFile(ProjectPath);
  ASSERT_TRUE(compiler->Success());
  EXPECT_EQ(ReadAll(signer + ".args"), "first\n");
}

TEST_F(CompilerModuleTest, SigningToolNameCountsLetterCaseAndMissingIconIsSkipped) {
  // "SIGNER" does not match the project's "Signer", so no signing step is announced at all.
  Config->SigningTools.SigningTools = {"SIGNER\u00B6/bin/false"};
  WriteProject("<Name>My App</Name><IcoPath>missing.ico</IcoPath><SigningToolName>Signer</SigningToolName>");
  const auto compiler = NewCompiler();
  compiler->CompileFromFile(ProjectPath);
  ASSERT_TRUE(compiler->Success());
  EXPECT_TRUE(Statuses.filter("Signing").isEmpty());
  // A missing icon file skips the icon step without any status line.
  EXPECT_TRUE(Statuses.filter("icon").isEmpty());
}

TEST_F(CompilerModuleTest, RealStubsGetVersionStringsAndTheArchiveAtTheImageEnd) {
  ASSERT_TRUE(UseRealStubs());
  WriteProject("<Name>My App</Name><CompanyName>Keldane &amp; Co</CompanyName>");
  Compiler.CompileFromFile(ProjectPath);
  ASSERT_TRUE(Compiler.Success()) << Errors.join('\n').toStdString();
  const struct {
    QString Output, Version;
  } cases[] = {{App + "My App_Win64.exe", ""}, {App + "My App_Win32.exe", "1.0.0.0"}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Output.toStdString());
    const auto resources = platform::TResourceTable::LoadFromFile(c.Output);
    ASSERT_TRUE(resources);
    // The version block under id 1 in language 0 is the one the compiler rewrites.
    const auto block = resources->Find({platform::TResourceKey::Version(), platform::TResourceKey::Id(1), 0});
    ASSERT_TRUE(block) << "the rewritten block in the neutral language";
    const platform::TVersionInfo info(*block);
    const QString table = "040904E4";
    EXPECT_EQ(info.QueryString(table, "FileVersion"), c.Version);
    EXPECT_EQ(info.QueryString(table, "ProductVersion"), c.Version);
    EXPECT_EQ(info.QueryString(table, "ProductName"), "My App");
    // OriginalFilename is the Name with ".exe", without the architecture suffix of the output's
    // file name.
    EXPECT_EQ(info.QueryString(table, "OriginalFilename"), "My App.exe");
    // The project's XML escape is decoded before it is written into the version strings.
    EXPECT_EQ(info.QueryString(table, "CompanyName"), "Keldane & Co");

    const auto imageEnd = TExeImage::ImageEndOffset(c.Output);
    ASSERT_TRUE(imageEnd);
    TAppArchiveReader archive;
    ASSERT_TRUE(archive.Open(ReadAll(c.Output).mid(qsizetype(*imageEnd)), TArchivePassword::Get()));
    EXPECT_TRUE(archive.Contains("myapp/index.html"));
  }
}

TEST_F(CompilerModuleTest, StatusesFollowTheUserLanguageExceptTheFixedOnes) {
  // The translation file is copied into the fake installation so a compiler given a language can
  // read it.
  WriteAll(Program + "I18n/Vantorel.i18n", ReadAll(DistDir() + "I18n/Vantorel.i18n"));
  Config->GUI.Language = "de-DE";
  const TI18nModule i18n(*Config);
  const auto compiler = NewCompiler(&i18n);
  compiler->CompileFromFile(ProjectPath);
  ASSERT_TRUE(compiler->Success());
  // The first status stays in English; the later ones are translated through the compiler's
  // translator.
  EXPECT_EQ(Statuses.first(), "Loading app project file");
  EXPECT_TRUE(Statuses.contains("App-Dateien werden kompiliert"));
  EXPECT_TRUE(Statuses.contains("\"myapp/index.html\" wird hinzugefügt"));
  EXPECT_TRUE(Statuses.contains("Ausgabe in: " + App + "My App_Win64.exe"));

  Statuses.clear();
  // Compiler was built with no language, so its statuses stay in English although Config names
  // one.
  Compiler.CompileFromFile(ProjectPath);
  ASSERT_TRUE(Compiler.Success());
  EXPECT_TRUE(Statuses.contains("Compiling app files")) << "a compiler given no language reads none from the program";
}

TEST_F(CompilerModuleTest, TwoBuildsAtOnceKeepTheirOwnTemporaryFiles) {
  WriteAll(Root + "other/Other/index.html", "other");
  WriteAll(Root + "other/Other/Other.vkr", "<App><ID>o</ID><IndexHtml>index.html</IndexHtml><Name>Other</Name></App>");
  bool nestedSuccess = false;
  // A second build starts from inside the first, while the first is adding its index page.
  Compiler.OnCompilerStatus = [&](TCompilerModule &, const QString &msg, bool &) {
    Statuses.append(msg);
    if (msg != "Adding \"myapp/index.html\"")
      return;
    // A new compiler for another project folder, whose archive folder becomes "other".
    TCompilerModule other; // as if the IDE and the command-line compiler built at the same time
    other.CompileFromFile(Root + "other/Other/Other.vkr");
    nestedSuccess = other.Success();
  };
  Compiler.CompileFromFile(ProjectPath);
  EXPECT_TRUE(nestedSuccess);
  ASSERT_TRUE(Compiler.Success()) << Errors.join('\n').toStdString();
  EXPECT_TRUE(ArchiveOf(App + "My App_Win32.exe", Stub32)->Contains("myapp/index.html"));
  EXPECT_TRUE(ArchiveOf(Root + "other/Other/Other_Win64.exe", Stub64)->Contains("other/index.html"));
  // Each build's temporary files stay apart, and the user temporary folder goes once both are
  // done.
  EXPECT_FALSE(QFileInfo::exists(UserTempDir())) << TempEntries().join(' ').toStdString();
}

// The shared temporary folder goes after a build only when nothing else is in it.
TEST_F(CompilerModuleTest, UserTempFolderStaysWhileAnotherBuildUsesIt) {
  // A folder as another build would leave it: the successful build must remove only its own
  // entries.
  WriteAll(UserTempDir() + "build-other/archive", "another build's archive");
  Compiler.CompileFromFile(ProjectPath);
  ASSERT_TRUE(Compiler.Success()) << Errors.join('\n').toStdString();
  // Only the other build's folder remains, with its file unchanged.
  EXPECT_EQ(TempEntries(), QStringList{"build-other"});
  EXPECT_EQ(ReadAll(UserTempDir() + "build-other/archive"), "another build's archive");
}

} // namespace
