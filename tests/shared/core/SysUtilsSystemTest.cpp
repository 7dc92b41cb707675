/*
 * Checks the session, desktop and system helpers of TSysUtils without ending the session or
 * opening anything. Recording fakes of TSessionControl and TDesktopShell are put in place through
 * their TScopedReplacement for as long as that object lives, and the tests then read back what the
 * fakes were asked. Each fake answers from a public flag, so one fake covers both the accepted and
 * the refused path. The other tests run the real code on data they build: MAC address lines,
 * captions of windows this process creates, and whether a module file loads.
 */
#include "platform/DesktopShell.h"
#include "platform/SessionControl.h"
#include "shared/core/SysUtils.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QWindow>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

using vantorel::TSysUtils;
using vantorel::platform::TSessionEnd;

namespace {

// Records what it was asked instead of ending anything.
class TRecordingSessionControl final : public vantorel::platform::TSessionControl {
public:
  // Records the request before deciding, so a refused request is counted too; ErrorText is only
  // written on refusal, and the refused case below expects exactly that text back as the error.
  bool EndSession(TSessionEnd How, QString &ErrorText) override {
    Requests.push_back(How);
    if (!Accept)
      ErrorText = u"Access denied"_s;
    return Accept;
  }
  std::vector<TSessionEnd> Requests;
  bool Accept = true;
};

TEST(SysUtilsSystem, ExitWindowsAsksForWhatTheFlagsSay) {
  TRecordingSessionControl session;
  const TRecordingSessionControl::TScopedReplacement replaced(session);
  // Each row pairs flags with the one request they must produce: ExitForce does not change the
  // request, and both ExitPowerOff and ExitShutDown with ExitForce ask for PowerOff.
  const struct {
    int Flags;
    TSessionEnd Expected;
  } cases[] = {
      {TSysUtils::ExitLogOff | TSysUtils::ExitForce, TSessionEnd::LogOff},     // 4
      {TSysUtils::ExitReboot | TSysUtils::ExitForce, TSessionEnd::Reboot},     // 6
      {TSysUtils::ExitShutDown | TSysUtils::ExitForce, TSessionEnd::PowerOff}, // 5
      {TSysUtils::ExitPowerOff, TSessionEnd::PowerOff},
      {TSysUtils::ExitLogOff, TSessionEnd::LogOff},
  };
  for (const auto &row : cases) {
    SCOPED_TRACE(row.Flags);
    // Cleared each round so that the size check proves exactly one request per call.
    session.Requests.clear();
    const auto accepted = TSysUtils::ExitWindows(row.Flags);
    EXPECT_TRUE(accepted) << accepted.error().toStdString();
    ASSERT_EQ(session.Requests.size(), 1u);
    EXPECT_EQ(session.Requests.front(), row.Expected);
  }

  // From here the fake refuses, for the reboot and the log-off flag values alike.
  session.Accept = false;
  const auto refused = TSysUtils::ExitWindows(6);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), u"Access denied"_s);
  EXPECT_FALSE(TSysUtils::ExitWindows(4));
}

// Records what would have been opened or shown.
class TRecordingDesktopShell final : public vantorel::platform::TDesktopShell {
public:
  bool Open(const QString &Target) override {
    Opened << Target;
    return Opens;
  }
  bool ShowItem(const QString &FilePath) override {
    Shown << FilePath;
    return true;
  }
  QStringList Opened, Shown;
  bool Opens = true;
};

// Desktop is declared before Replaced, so it exists when the replacement starts and, since members
// are destroyed in reverse order, still exists when it ends.
class SysUtilsShell : public ::testing::Test {
protected:
  QTemporaryDir Dir;
  TRecordingDesktopShell Desktop;
  TRecordingDesktopShell::TScopedReplacement Replaced{Desktop};
};

TEST_F(SysUtilsShell, ShellExecStartsProgramsWithTheirArguments) {
  const QString script = Dir.filePath(u"tool.sh"_s);
  const QString out = Dir.filePath(u"args.txt"_s);
  // The script writes its arguments to a .tmp file and then moves it into place, so the file
  // appears only when complete; each argument is followed by '|', so spaces inside one stay
  // visible.
  vantorel::test::WriteAll(script, "#!/bin/sh\nprintf '%s|' \"$@\" > \"" + out.toUtf8() + ".tmp\" && mv \"" +
                                       out.toUtf8() + ".tmp\" \"" + out.toUtf8() + "\"\n");
  QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

  ASSERT_TRUE(TSysUtils::ShellExec(script, {u"app id"_s, u"file:///a b.html"_s}));
  // ShellExec does not wait for the program, hence the polling for up to 20000 ms; an executable
  // is started directly and never handed to the desktop.
  ASSERT_TRUE(vantorel::test::WaitUntil([&out] { return QFileInfo::exists(out); }, 20000));
  EXPECT_EQ(vantorel::test::ReadAll(out), "app id|file:///a b.html|");
  EXPECT_TRUE(Desktop.Opened.isEmpty());
}

TEST_F(SysUtilsShell, ShellExecAndOpenHandDocumentsToTheDesktop) {
  const QString page = Dir.filePath(u"page.html"_s);
  vantorel::test::WriteAll(page, "<p>");
  EXPECT_TRUE(TSysUtils::ShellExec(page, {}));
  EXPECT_TRUE(TSysUtils::ShellOpen(Dir.path()));
  EXPECT_TRUE(TSysUtils::ShellOpen(u"https://example.org/?q=1"_s));
  EXPECT_EQ(Desktop.Opened, QStringList({page, Dir.path(), u"https://example.org/?q=1"_s}));

  // A missing document and an empty target fail before the desktop is asked, so the list stays at
  // three.
  EXPECT_FALSE(TSysUtils::ShellExec(Dir.filePath(u"missing.html"_s), {}));
  EXPECT_FALSE(TSysUtils::ShellOpen(QString()));
  EXPECT_EQ(Desktop.Opened.size(), 3);

  // A relative name that would read as an option goes as its absolute path.
  vantorel::test::WriteAll(Dir.filePath(u"-notes.txt"_s), "");
  {
    // The braces end inDir before the check below; inside them the relative name resolves against
    // Dir.
    const vantorel::test::TWorkingFolder inDir(Dir.path());
    ASSERT_TRUE(inDir.Entered());
    EXPECT_TRUE(TSysUtils::ShellOpen(u"-notes.txt"_s));
  }
  EXPECT_EQ(Desktop.Opened.last(), Dir.filePath(u"-notes.txt"_s));
}

TEST_F(SysUtilsShell, ShellOpenTellsItsCallerWhyNothingOpened) {
  const QString page = Dir.filePath(u"page.html"_s), missing = Dir.filePath(u"missing.html"_s);
  vantorel::test::WriteAll(page, "<p>");
  const struct {
    const char *What;
    QString Path;
    bool Opens;
    QString Reason; // empty: opened
  } rows[] = {
      {"opened", page, true, {}},
      {"no program for it", page, false, "No program of the desktop opens \"" + page + "\"."},
      {"missing", missing, true, "\"" + missing + "\" does not exist."},
  };
  // context receives the answer; the check right after the call shows that with this fake the
  // callback has already run when ShellOpen returns.
  QObject context;
  for (const auto &row : rows) {
    SCOPED_TRACE(row.What);
    Desktop.Opens = row.Opens;
    std::optional<tl::expected<void, QString>> answer;
    TSysUtils::ShellOpen(row.Path, &context, [&answer](const tl::expected<void, QString> &opened) { answer = opened; });
    ASSERT_TRUE(answer.has_value()) << "answered once the desktop did";
    EXPECT_EQ(answer->has_value() ? QString() : answer->error(), row.Reason);
  }
  // The missing file never reaches the desktop, while the page it could not open was still asked,
  // so page appears twice.
  EXPECT_EQ(Desktop.Opened, QStringList({page, page}));
}

TEST_F(SysUtilsShell, ShellExploreShowsExistingFilesOnly) {
  const QString file = Dir.filePath(u"setup.sh"_s);
  vantorel::test::WriteAll(file, "");
  EXPECT_TRUE(TSysUtils::ShellExplore(Dir.path() + u"/./setup.sh"_s));
  EXPECT_FALSE(TSysUtils::ShellExplore(Dir.filePath(u"missing"_s)));
  // Through a link, ".." is the parent of the link's target.
  QDir(Dir.path()).mkpath(u"a/b"_s);
  vantorel::test::WriteAll(Dir.filePath(u"a/found.txt"_s), "");
  ASSERT_TRUE(QFile::link(Dir.filePath(u"a/b"_s), Dir.filePath(u"link"_s)));
  EXPECT_TRUE(TSysUtils::ShellExplore(Dir.filePath(u"link/../found.txt"_s)));
  EXPECT_EQ(Desktop.Shown, QStringList({file, QFileInfo(Dir.filePath(u"a/found.txt"_s)).canonicalFilePath()}));
}

// A line is the letter, a comma and six lowercase hex bytes joined by colons: longer addresses
// keep their first six bytes, shorter ones are padded with 00, and an all-zero or empty address
// gives an empty string.
TEST(SysUtilsSystem, FormatMacAddressLine) {
  const struct {
    QChar Letter;
    QByteArray Address;
    QString Expected;
  } cases[] = {
      {'E', QByteArray::fromHex("001A2B3C4D5E"), u"E,00:1a:2b:3c:4d:5e"_s},
      {'W', QByteArray::fromHex("F0DEF1AABBCC"), u"W,f0:de:f1:aa:bb:cc"_s},
      {'U', QByteArray::fromHex("0102030405060708"), u"U,01:02:03:04:05:06"_s},
      {'U', QByteArray::fromHex("0A0B"), u"U,0a:0b:00:00:00:00"_s},
      {'E', QByteArray(6, '\0'), QString()},
      {'U', QByteArray(), QString()},
  };
  for (const auto &row : cases) {
    SCOPED_TRACE(row.Address.toHex().toStdString());
    EXPECT_EQ(TSysUtils::FormatMacAddressLine(row.Letter, row.Address), row.Expected);
  }
}

TEST(SysUtilsSystem, GetMacAddressesLinesHaveTheAdapterFormat) {
  const QRegularExpression line(u"^[EWU],[0-9a-f]{2}(:[0-9a-f]{2}){5}$"_s);
  // Runs on the real adapters, so it passes with none listed; it checks only the form of each line
  // and that zero addresses are left out.
  for (const QString &address : TSysUtils::GetMacAddresses()) {
    EXPECT_TRUE(line.match(address).hasMatch()) << address.toStdString();
    EXPECT_FALSE(address.endsWith(u"00:00:00:00:00:00"_s)) << address.toStdString();
  }
}

TEST(SysUtilsSystem, GetWindowsCaptionsSkipsBlankOnes) {
  // create() gives each window a platform window before captions are read; the unique_ptrs keep
  // them alive to the end of the test.
  std::vector<std::unique_ptr<QWindow>> windows;
  for (const QString &title : {u"Alpha"_s, u"  Beta  "_s, u""_s, u"   "_s, u"\t\r\n"_s}) {
    windows.push_back(std::make_unique<QWindow>());
    windows.back()->setTitle(title);
    windows.back()->create();
  }
  const QStringList captions = TSysUtils::GetWindowsCaptions();
  EXPECT_TRUE(captions.contains(u"Alpha"_s));
  // Blank means empty after trimming; captions that are not blank come back untrimmed.
  EXPECT_TRUE(captions.contains(u"  Beta  "_s)) << "kept as it is";
  for (const QString &caption : captions)
    EXPECT_FALSE(caption.trimmed().isEmpty()) << "blank caption listed";
}

// True only when the path loads as a module: a missing file, an empty path, a folder and a text
// file all fail; the ASSERT stops the test where the Qt library is absent.
TEST(SysUtilsSystem, CheckEdgeIsInstalledLoadsTheModule) {
  QTemporaryDir dir;
  EXPECT_FALSE(TSysUtils::CheckEdgeIsInstalled(dir.filePath(u"missing.so"_s)));
  EXPECT_FALSE(TSysUtils::CheckEdgeIsInstalled(QString()));
  EXPECT_FALSE(TSysUtils::CheckEdgeIsInstalled(dir.path()));
  const QString fake = dir.filePath(u"libfake.so"_s);
  vantorel::test::WriteAll(fake, "not a library");
  EXPECT_FALSE(TSysUtils::CheckEdgeIsInstalled(fake));
  const QString real = QLibraryInfo::path(QLibraryInfo::LibrariesPath) + u"/libQt6Network.so.6"_s;
  ASSERT_TRUE(QFileInfo::exists(real)) << real.toStdString();
  EXPECT_TRUE(TSysUtils::CheckEdgeIsInstalled(real));
}

} // namespace
