#include "shared/archive/AppArchiveReader.h"
#include "shared/project/AppIni.h"
#include "shared/archive/ArchivePassword.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <optional>

using namespace vantorel;
using vantorel::test::DistDir;
using vantorel::test::ReadAll;
using vantorel::test::WriteAll;

namespace {

struct TRun {
  int ExitCode = -1;
  QStringList Lines; // standard output, line by line
  QString Errors;    // standard error
};

// The command-line compiler copied into an installation folder of the test's own, run with a HOME of its own.
class CliProcessTest : public ::testing::Test {
protected:
  void SetUp() override {
    Program = FProgram.path() + "/";
    ASSERT_TRUE(QFile::copy(DistDir() + "VantorelCLI", Program + "VantorelCLI"));
    QFile::setPermissions(Program + "VantorelCLI", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    for (const char *file :
         {"Images/Apps.ico", "Images/Projects.ico", "Binaries/Win32/WebView2Installer.exe",
          "Binaries/Win32/WebView2Loader.dll", "Binaries/Win64/WebView2Loader.dll", "Binaries/Win32/VantorelIcon",
          "Binaries/Win32/VantorelRuntime.dll", "Binaries/Win64/VantorelRuntime.dll", "Samples/Hello/index.html"})
      WriteAll(Program + file, "x");
    WriteAll(Program + "I18n/Vantorel.i18n", ReadAll(DistDir() + "I18n/Vantorel.i18n"));
    App = FWork.path() + "/App/";
    WriteAll(App + "index.html", "<html></html>");
    WriteAll(App + "App.vkr",
             "<Vantorel><App><ID>{1}</ID><Name>App</Name><IndexHtml>index.html</IndexHtml></App></Vantorel>");
    Environment.insert("HOME", FHome.path());
    Environment.remove("DISPLAY");
    Environment.remove("WAYLAND_DISPLAY");
  }

  TRun Run(const QStringList &arguments) {
    QProcess process;
    process.setProcessEnvironment(Environment);
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(Program + "VantorelCLI", arguments);
    EXPECT_TRUE(process.waitForFinished(60000));
    TRun run;
    run.ExitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.Lines = QString::fromUtf8(process.readAllStandardOutput()).split('\n');
    run.Errors = QString::fromUtf8(process.readAllStandardError());
    return run;
  }

  QTemporaryDir FProgram, FWork, FHome;
  QString Program, App;
  QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
};

const QRegularExpression TimedLine(R"(^ \d\d:\d\d:\d\d\.\d\d\d :: (.*)$)");

// The texts of the timed lines, in order.
QStringList TimedTexts(const QStringList &lines) {
  QStringList texts;
  for (const QString &line : lines)
    if (const auto match = TimedLine.match(line); match.hasMatch())
      texts.append(match.captured(1));
  return texts;
}

TEST_F(CliProcessTest, UsageWithoutAnExistingProjectFile) {
  for (const QStringList &arguments : {QStringList{}, QStringList{FWork.path()}, QStringList{App + "missing.vkr"},
                                       QStringList{"/debug", App + "App.vkr"}}) {
    SCOPED_TRACE(arguments.join(' ').toStdString());
    const TRun run = Run(arguments);
    EXPECT_EQ(run.ExitCode, 0);
    ASSERT_GE(run.Lines.size(), 22);
    EXPECT_EQ(run.Lines.mid(0, 6), QStringList({" ", " ---------------------------", " Keldane Vantorel CLI 2026.8",
                                                " ---------------------------", " ", " "}));
    EXPECT_EQ(run.Lines[6], " Usage:");
    EXPECT_EQ(run.Lines[8], " VantorelCLI \"Path\"");
    EXPECT_EQ(run.Lines[20], " the provided app's project file, which is the only one required argument.");
    EXPECT_TRUE(TimedTexts(run.Lines).isEmpty());
  }
}

TEST_F(CliProcessTest, GoodBuildPrintsItsRoadAndSucceeds) {
  const TRun run = Run({App + "App.vkr", "-DEBUG"});
  EXPECT_EQ(run.ExitCode, 0) << run.Errors.toStdString() << run.Lines.join('\n').toStdString();
  const QStringList texts = TimedTexts(run.Lines);
  ASSERT_GE(texts.size(), 3);
  EXPECT_EQ(texts.first(), "Compilation starts.");
  EXPECT_EQ(texts[1], "Loading app project file");
  EXPECT_TRUE(texts.contains("Adding \"app/index.html\""));
  EXPECT_EQ(texts.last(), "Success.");
  EXPECT_TRUE(run.Lines.filter(QRegularExpression(R"(^ Elapsed time: \d\d:\d\d:\d\d\.\d\d\d$)")).size() == 1);
  for (const char *output : {"App_Win64.exe", "App_Win32.exe"}) {
    SCOPED_TRACE(output);
    EXPECT_TRUE(QFileInfo(App + output).isExecutable());
    TAppArchiveReader archive; // behind the one-byte stand-in stub
    ASSERT_TRUE(archive.Open(ReadAll(App + output).mid(1), TArchivePassword::Get()));
    EXPECT_TRUE(TAppIni::FromBytes(archive.Extract("vkr.ini").value()).ReadBool("AllowDebug", false))
        << "the debug switch reaches the app";
  }
}

// The icon tool's own reason follows the icon step's error line, and the build carries on.
TEST_F(CliProcessTest, AnIconToolFailurePrintsItsReason) {
  WriteAll(App + "icon.png", QByteArray::fromBase64("iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk"
                                                    "+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg=="));
  WriteAll(App + "App.vkr", "<Vantorel><App><ID>{1}</ID><Name>App</Name><IndexHtml>index.html</IndexHtml>"
                            "<OutputWin32>0</OutputWin32><IcoPath>icon.png</IcoPath></App></Vantorel>");
  const QString iconTool = Program + "Binaries/Win32/VantorelIcon";
  const struct {
    const char *Case;
    bool RealTool;
    QString Reason;
  } cases[] = {
      {"the installed icon tool", true, "The icon tool ended with exit code 1. Icon file is invalid"},
      {"an icon tool that cannot run", false, "The icon tool could not be started: \"" + iconTool + "\": "},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Case);
    QFile::remove(iconTool);
    if (c.RealTool)
      ASSERT_TRUE(QFile::copy(DistDir() + "Binaries/Win32/VantorelIcon", iconTool));
    else
      WriteAll(iconTool, "not a program");
    const TRun run = Run({App + "App.vkr"});
    EXPECT_EQ(run.ExitCode, 0) << run.Lines.join('\n').toStdString();
    const QStringList texts = TimedTexts(run.Lines);
    const qsizetype error = texts.indexOf("Error adding the icon for the Windows 64 bits app");
    ASSERT_NE(error, -1) << texts.join('\n').toStdString();
    EXPECT_TRUE(texts.value(error + 1).startsWith(c.Reason)) << texts.value(error + 1).toStdString();
    EXPECT_EQ(texts.last(), "Success.");
  }
}

// A fresh system often has no LANG: the build's lines, the icon tool's reason among them, and its errors are the
// same with LANG unset, C or C.UTF-8, a file name outside ASCII included.
TEST_F(CliProcessTest, TheOutputIsTheSameWhateverTheLocale) {
  WriteAll(App + "icon.ico", "MZ not an icon");
  WriteAll(App + "\u00e9t\u00e9.html", "<p>\u00e9</p>");
  WriteAll(App + "App.vkr", "<Vantorel><App><ID>{1}</ID><Name>App</Name><IndexHtml>index.html</IndexHtml>"
                            "<OutputWin32>0</OutputWin32><IcoPath>icon.ico</IcoPath></App></Vantorel>");
  ASSERT_TRUE(QFile::remove(Program + "Binaries/Win32/VantorelIcon"));
  ASSERT_TRUE(QFile::copy(DistDir() + "Binaries/Win32/VantorelIcon", Program + "Binaries/Win32/VantorelIcon"));
  Environment.remove("LC_ALL");
  Environment.remove("LC_CTYPE");
  std::optional<TRun> first;
  for (const char *lang : {"", "C", "C.UTF-8"}) {
    SCOPED_TRACE(*lang ? lang : "LANG unset");
    Environment.remove("LANG");
    if (*lang)
      Environment.insert("LANG", lang);
    TRun run = Run({App + "App.vkr"});
    // Each run as the first: an app built before would be a line of its own ("Leaving out").
    QFile::remove(App + "App_Win64.exe");
    run.Lines = TimedTexts(run.Lines);
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Errors, QString());
    const std::string lines = run.Lines.join('\n').toStdString();
    EXPECT_TRUE(run.Lines.contains("The icon tool ended with exit code 1. Icon file is invalid")) << lines;
    EXPECT_TRUE(run.Lines.contains("Adding \"app/\u00e9t\u00e9.html\"")) << lines;
    if (!first)
      first = run;
    EXPECT_EQ(run.Lines, first->Lines);
  }
}

TEST_F(CliProcessTest, FailingProjectEndsWithFailedAndExitCode1) {
  WriteAll(App + "App.vkr", "<Vantorel><Other/></Vantorel>");
  const TRun run = Run({App + "App.vkr"});
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_EQ(TimedTexts(run.Lines), QStringList({"Compilation starts.", "Loading app project file",
                                                "Missing \"App\" node in the app project file", "Failed."}));
}

TEST_F(CliProcessTest, MissingInstallationFileEndsBeforeTheBanner) {
  QFile::remove(Program + "Binaries/Win64/VantorelRuntime.dll");
  const TRun run = Run({App + "App.vkr"});
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_EQ(run.Lines, QStringList{""}) << "nothing on standard output";
  EXPECT_TRUE(run.Errors.contains("Fatal error: Keldane Vantorel detect a problem with the program requisites"))
      << run.Errors.toStdString();
  EXPECT_FALSE(QFileInfo::exists(App + "App_Win64.exe"));
}

// A display that cannot be opened (a stale DISPLAY in a remote shell) must not end the run in a crash: the
// messages go to standard error as without a display.
TEST_F(CliProcessTest, AnUnreachableDisplayIsLikeNoDisplay) {
  Environment.insert("DISPLAY", ":4242");
  Environment.remove("QT_QPA_PLATFORM");
  const TRun usage = Run({});
  EXPECT_EQ(usage.ExitCode, 0) << usage.Errors.toStdString();
  EXPECT_EQ(usage.Lines.value(6), " Usage:");
  const TRun build = Run({App + "App.vkr"});
  EXPECT_EQ(build.ExitCode, 0) << build.Errors.toStdString();
  EXPECT_EQ(TimedTexts(build.Lines).value(1), "Loading app project file");
  EXPECT_TRUE(QFileInfo(App + "App_Win64.exe").isExecutable());
  QFile::remove(Program + "Images/Apps.ico");
  const TRun broken = Run({App + "App.vkr"});
  EXPECT_EQ(broken.ExitCode, 1);
  EXPECT_TRUE(broken.Errors.contains("Fatal error: Keldane Vantorel detect a problem")) << broken.Errors.toStdString();
}

// A signal that would end the program (Ctrl+C, kill, a closed terminal or pipe) ends the build as a failed one: the
// apps of an earlier build as they were, no half-written file, no temporary folder, a non-zero exit code.
TEST_F(CliProcessTest, ASignalDuringTheBuildEndsItAsAFailedBuild) {
  // Big enough that the build is far from its end when the signal comes after its first file.
  const QByteArray bytes(32 * 1024, 'b');
  for (int i = 0; i < 600; ++i)
    WriteAll(App + QString("part%1/file%2.bin").arg(i / 100).arg(i), bytes);
  const QString userTemp = FHome.path() + "/Documents/Keldane/Vantorel/Temp";
  WriteAll(App + "App_Win64.exe", "the x64 app of an earlier build");
  WriteAll(App + "App_Win32.exe", "the x86 app of an earlier build");
  const QStringList appFolder = QDir(App).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
  const struct {
    int Signal;
    QString Name;
  } cases[] = {{SIGINT, "SIGINT"}, {SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}, {SIGPIPE, "SIGPIPE"}};
  for (const auto &[signal, name] : cases) {
    SCOPED_TRACE(name.toStdString());
    QProcess process;
    process.setProcessEnvironment(Environment);
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(Program + "VantorelCLI", {App + "App.vkr"});
    QByteArray output;
    while (!output.contains("Adding \"app/") && process.waitForReadyRead(60000))
      output += process.readAllStandardOutput();
    ASSERT_TRUE(output.contains("Adding \"app/")) << output.constData();
    ::kill(pid_t(process.processId()), signal);
    ASSERT_TRUE(process.waitForFinished(60000));
    output += process.readAllStandardOutput();
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << "the build ends itself";
    EXPECT_EQ(process.exitCode(), 1) << output.constData();
    const QStringList texts = TimedTexts(QString::fromUtf8(output).split('\n'));
    EXPECT_EQ(texts.mid(texts.size() - 2), QStringList({"Interrupted by " + name + ".", "Failed."}));
    EXPECT_TRUE(texts.filter("Output at:").isEmpty()) << "stopped before its first output was whole";
    EXPECT_EQ(ReadAll(App + "App_Win64.exe"), "the x64 app of an earlier build");
    EXPECT_EQ(ReadAll(App + "App_Win32.exe"), "the x86 app of an earlier build");
    EXPECT_EQ(QDir(App).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), appFolder);
    EXPECT_TRUE(QDir(userTemp).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
        << QDir(userTemp).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).join(' ').toStdString();
  }
}

// The settings file as the run leaves it; the user folder lies under the documents folder of the test's HOME.
QString SettingsPath(const QTemporaryDir &home) {
  return home.path() + "/Documents/Keldane/Vantorel/Config/General.xml";
}

// The build goes by the user's settings: their signing tool signs the output, and its lines are in their language.
TEST_F(CliProcessTest, TheConfiguredSigningToolAndLanguageReachTheBuild) {
  const QString signer = FWork.path() + "/sign tool";
  WriteAll(signer, "#!/bin/sh\nprintf '%s\\n' \"$@\" >> \"$0.args\"\n");
  QFile::setPermissions(signer, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  WriteAll(SettingsPath(FHome), "<data PropFormat=\"node\"><TProgramConfig><GUI><Language>de-DE</Language></GUI>"
                                "<SigningTools><SigningTools Count=\"1\"><l0>Signer\xC2\xB6&quot;" +
                                    signer.toUtf8() +
                                    "&quot; %EXE%</l0></SigningTools></SigningTools></TProgramConfig></data>");
  WriteAll(App + "App.vkr", "<Vantorel><App><ID>{1}</ID><Name>App</Name><IndexHtml>index.html</IndexHtml>"
                            "<OutputWin32>0</OutputWin32><SigningToolName>Signer</SigningToolName></App></Vantorel>");
  const TRun run = Run({App + "App.vkr"});
  EXPECT_EQ(run.ExitCode, 0) << run.Errors.toStdString() << run.Lines.join('\n').toStdString();
  // It signs the finished app under its own name beside the final one, before it is put in place.
  const QString signedPath = QString::fromUtf8(ReadAll(signer + ".args")).trimmed();
  EXPECT_TRUE(signedPath.startsWith(App + ".App_Win64.exe.") && signedPath.endsWith(".part"))
      << signedPath.toStdString();
  EXPECT_TRUE(TimedTexts(run.Lines).contains("App-Dateien werden kompiliert")) << run.Lines.join('\n').toStdString();
}

// A damaged settings file is kept aside before the defaults replace it, and the user is told where it went.
TEST_F(CliProcessTest, AnUnreadableSettingsFileIsKeptAsideAndSaidSo) {
  WriteAll(SettingsPath(FHome), "<data><TProgramConfig><GUI>");
  const TRun run = Run({});
  EXPECT_EQ(run.ExitCode, 0);
  EXPECT_TRUE(run.Errors.contains("General.xml.bad")) << run.Errors.toStdString();
  EXPECT_EQ(ReadAll(SettingsPath(FHome) + ".bad"), "<data><TProgramConfig><GUI>");
  EXPECT_TRUE(ReadAll(SettingsPath(FHome)).contains("<ExecCount>1</ExecCount>"));
}

// An invalid value stops the start with its message and leaves the file for the user to mend.
TEST_F(CliProcessTest, AnInvalidSettingStopsTheStartAndKeepsTheFile) {
  const QByteArray settings = "<data><TProgramConfig><GUI><ShowHints>True</ShowHints></GUI></TProgramConfig></data>";
  WriteAll(SettingsPath(FHome), settings);
  const TRun run = Run({});
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_TRUE(run.Errors.contains("Invalid boolean value (True).")) << run.Errors.toStdString();
  EXPECT_EQ(ReadAll(SettingsPath(FHome)), settings);
}

} // namespace
