/*
 * Tests the release check, the new-release dialog and its download against a loopback HTTP server.
 * The VANTOREL_RELEASE_SERVER environment variable points every request at that server, and
 * TReleaseServerVariable puts it back afterwards. TReleaseCheck fetches the version file and
 * reports an outcome through Finished. TNewVersionInfoForm fetches the history when shown, enables
 * OK once it arrives, then downloads the release to the path from AskReleasePath. TReleaseUpdates
 * ties both to a main window. Transfer limits are lowered per case so that failures end quickly,
 * and messages are read from captured standard error.
 */
#include "ide/services/ExitStart.h"
#include "ide/services/NewVersionInfoForm.h"
#include "ide/services/ProgramServerUtils.h"
#include "ide/services/ReleaseCheck.h"
#include "ide/services/ReleaseUpdates.h"
#include "platform/DesktopShell.h"
#include "shared/config/ProgramConfig.h"
#include "shared/i18n/I18nModule.h"
#include "support/LoopbackHttpServer.h"
#include "support/TestSupport.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QNetworkReply>
#include <QDir>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace vantorel;
using namespace vantorel::ide;
using vantorel::test::ReadAll;
using vantorel::test::TLoopbackHttpServer;
using vantorel::test::WaitUntil;
using vantorel::test::WriteAll;

namespace {

// Puts the release server's variable back as the test main set it.
class TReleaseServerVariable {
public:
  ~TReleaseServerVariable() { qputenv("VANTOREL_RELEASE_SERVER", FSaved); }

private:
  // Read when the object is built, before the test changes the variable, so the destructor
  // restores the value the test main set.
  QByteArray FSaved = qgetenv("VANTOREL_RELEASE_SERVER");
};

// Paths the program requests from the release server; the loopback server is given answers for
// exactly these.
const QByteArray VersionPath = "/data/vantorel/Version.txt";
const QByteArray HistoryPath = "/data/vantorel/History.txt";
const QByteArray DownloadPath = "/download";

TEST(ProgramServerUtilsTest, ReleaseDateIsTheDateBetweenParentheses) {
  // Only a month/day/year date in parentheses counts. Leading blanks, a trailing line end and text
  // after the closing parenthesis are tolerated. Other separators, a missing part, an impossible
  // month or day, or a letter give an invalid date.
  const struct {
    const char *Text;
    QDate Date;
  } cases[] = {
      {"Vantorel 2026.9 (7/15/2026)", {2026, 7, 15}},
      {"  Vantorel (7/8/2026)\r\n", {2026, 7, 8}},
      {"Vantorel (7/15/2026))", {2026, 7, 15}},
      {"Vantorel (7-15-2026)", {}},
      {"Vantorel (7/15)", {}},
      {"Vantorel 7/15/2026", {}},
      {"Vantorel (13/1/2026)", {}},
      {"Vantorel (2/30/2026)", {}},
      {"Vantorel (x/1/2026)", {}},
      {"", {}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(TProgramServerUtils::ParseReleaseDate(c.Text), c.Date);
  }
  // A release counts as newer only when its date is after the program's own; an equal or invalid
  // date never does.
  EXPECT_TRUE(TProgramServerUtils::IsNewerRelease({2026, 7, 9}));
  EXPECT_FALSE(TProgramServerUtils::IsNewerRelease({2026, 7, 8})) << "the program's own date";
  EXPECT_FALSE(TProgramServerUtils::IsNewerRelease({}));
}

// Tests may point the release server elsewhere, but only at plain HTTP on this machine.
TEST(ProgramServerUtilsTest, ReplacementServerOnlyOnTheLoopbackInterface) {
  const TReleaseServerVariable restore;
  const struct {
    const char *Server;
    const char *VersionUrl;
  } cases[] = {
      {"", "https://vantorel.keldane.example/data/vantorel/Version.txt"},
      {"http://127.0.0.1:8080", "http://127.0.0.1:8080/data/vantorel/Version.txt"},
      {"http://localhost:9/ignored", "http://localhost:9/data/vantorel/Version.txt"},
      {"http://[::1]:9", "http://[::1]:9/data/vantorel/Version.txt"},
      {"https://127.0.0.1:8080", "https://vantorel.keldane.example/data/vantorel/Version.txt"},
      {"http://example.com", "https://vantorel.keldane.example/data/vantorel/Version.txt"},
      {"http://127.0.0.1.example.com", "https://vantorel.keldane.example/data/vantorel/Version.txt"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Server);
    qputenv("VANTOREL_RELEASE_SERVER", c.Server);
    EXPECT_EQ(TProgramServerUtils::VersionUrl().toString(), c.VersionUrl);
  }
  EXPECT_EQ(TProgramServerUtils::ReleaseDownloadUrl().query(), "f=Vantorel64.exe&p=Vk7Rq2Ld9Xs4Tm8Wn3Bp6Hc5J");
}

// A loopback release server for each test, named by VANTOREL_RELEASE_SERVER.
class ReleaseServerTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The server must listen before its base URL is exported; the configuration file lives in the
    // fresh temporary root.
    ASSERT_TRUE(Server.IsListening());
    ASSERT_TRUE(FRoot.isValid());
    Root = FRoot.path() + "/";
    // Url("") is the server's base, to which the program appends its request paths.
    qputenv("VANTOREL_RELEASE_SERVER", Server.Url("").toUtf8());
    Config = std::make_unique<TProgramConfig>(Root + "General.xml");
  }

  // The dialog with its history shown, choosing the given file for the release.
  std::unique_ptr<TNewVersionInfoForm> ShownForm(const QString &releasePath) {
    auto form = std::make_unique<TNewVersionInfoForm>(*Config);
    // Stands in for the file dialog, so no window asks for a path.
    form->AskReleasePath = [releasePath] { return releasePath; };
    form->show();
    // OK stays disabled until the history has loaded, so this waits for the history request to
    // finish.
    EXPECT_TRUE(WaitUntil([&] { return form->OkButton()->isEnabled(); }, 10000)) << "the history arrived";
    return form;
  }

  // Declared first, so it is destroyed last, after the server and the configuration, when it
  // restores the variable.
  const TReleaseServerVariable FRestore;
  TLoopbackHttpServer Server;
  QTemporaryDir FRoot;
  QString Root;
  std::unique_ptr<TProgramConfig> Config;
};

TEST_F(ReleaseServerTest, CheckOutcomes) {
  // Each case replaces the version file's answer. A text without a date is no new release rather
  // than a failure, while HTTP error statuses fail even with a later date in the body.
  const struct {
    const char *Name;
    TLoopbackHttpServer::TAnswer Answer;
    TReleaseCheck::TOutcome Outcome;
  } cases[] = {
      {"later date", {"text/plain", "Vantorel 2026.9 (7/15/2026)"}, TReleaseCheck::TOutcome::NewRelease},
      {"same date", {"text/plain", "Vantorel 2026.8 (7/8/2026)"}, TReleaseCheck::TOutcome::NoNewRelease},
      {"no date", {"text/plain", "Vantorel"}, TReleaseCheck::TOutcome::NoNewRelease},
      {"404", {"text/plain", "(7/15/2026)", 404}, TReleaseCheck::TOutcome::Failed},
      {"500", {"text/plain", "(7/15/2026)", 500}, TReleaseCheck::TOutcome::Failed},
      {"redirect",
       {"text/plain", "", 302, {{"Location", Server.Url("/moved.txt").toUtf8()}}},
       TReleaseCheck::TOutcome::NewRelease},
  };
  // The redirect target has a later date, so only following the 302 makes that case's outcome
  // NewRelease.
  Server.Answer("/moved.txt", {"text/plain", "Vantorel (12/1/2026)"});
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    Server.Answer(VersionPath, c.Answer);
    TReleaseCheck check;
    std::optional<TReleaseCheck::TOutcome> outcome;
    // Finished arrives asynchronously; the optional records both that it came and which outcome it
    // carried.
    QObject::connect(&check, &TReleaseCheck::Finished,
                     [&](TReleaseCheck::TOutcome o, const QString &) { outcome = o; });
    check.Start();
    ASSERT_TRUE(WaitUntil([&] { return outcome.has_value(); }, 10000));
    EXPECT_EQ(*outcome, c.Outcome);
  }
  // The most recent request to the server must carry this user agent.
  EXPECT_EQ(Server.Requests().last().Headers.value("user-agent"), "Mozilla/5.0");
}

TEST_F(ReleaseServerTest, HistoryIsPlainTextAndItsFailureClosesTheDialog) {
  // An HTML content type with markup: the dialog must show the raw text, not render it.
  Server.Answer(HistoryPath, {"text/html", "<b>2026.9</b>\n- faster & safer"});
  {
    const auto form = ShownForm(Root + "r.exe");
    EXPECT_EQ(form->HistoryEdit()->toPlainText(), "<b>2026.9</b>\n- faster & safer") << "markup shown as text";
    EXPECT_EQ(form->windowTitle(), "New release found!");
  }
  // A 404 on the history makes the newly shown dialog reject and hide itself without any user
  // action.
  Server.Answer(HistoryPath, {"text/plain", "gone", 404});
  TNewVersionInfoForm form(*Config);
  form.show();
  ASSERT_TRUE(WaitUntil([&] { return !form.isVisible(); }, 10000));
  EXPECT_EQ(form.result(), QDialog::Rejected);
}

// The version file and the history from a server that sends without end, or never ends, or stops: each ends
// within its limit with the limit named, the dialog closes with the history's message, and no reply is left.
struct TLimitCase {
  const char *Name;
  TLoopbackHttpServer::TAnswer Answer;
  // In brace order these are the maximum size, the stall time and the total time in milliseconds,
  // as the expected messages show.
  TTransferLimits Limits;
  const char *Error;
};

// Each case trips one limit: the first goes past the 1 MiB size, the second outlasts the
// half-second total time, and the third stalls beyond 0.2 seconds.
std::vector<TLimitCase> LimitCases() {
  return {
      {"endless",
       {"text/plain", QByteArray(64 * 1024, 'v'), 200, {}, 0, true},
       {1 << 20, 0, 0},
       "The server's answer is larger than 1 MiB."},
      {"never ends",
       {"text/plain", QByteArray(1 << 20, 'v'), 200, {}, 20},
       {1 << 20, 0, 500},
       "The server did not send its whole answer within 0.5 seconds."},
      {"stops",
       {"text/plain", QByteArray(2048, 'v'), 200, {}, 60000},
       {1 << 20, 200, 0},
       "The server sent nothing for 0.2 seconds."},
  };
}

bool RepliesGone(const QObject &owner) {
  // Runs pending deferred deletions first, so replies released with deleteLater are really gone
  // before the owner's children are searched.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return owner.findChildren<QNetworkReply *>().isEmpty();
}

TEST_F(ReleaseServerTest, CheckEndsAtItsLimits) {
  for (const TLimitCase &c : LimitCases()) {
    SCOPED_TRACE(c.Name);
    Server.Answer(VersionPath, c.Answer);
    TReleaseCheck check;
    // Set before Start so the request runs under the case's limits.
    check.Limits = c.Limits;
    std::optional<std::pair<TReleaseCheck::TOutcome, QString>> outcome;
    QObject::connect(&check, &TReleaseCheck::Finished,
                     [&](TReleaseCheck::TOutcome o, const QString &error) { outcome.emplace(o, error); });
    check.Start();
    ASSERT_TRUE(WaitUntil([&] { return outcome.has_value(); }, 10000));
    EXPECT_EQ(outcome->first, TReleaseCheck::TOutcome::Failed);
    EXPECT_EQ(outcome->second, c.Error);
    // A transfer stopped at a limit must not leave its reply behind under the check.
    EXPECT_TRUE(WaitUntil([&] { return RepliesGone(check); }, 10000));
  }
  EXPECT_EQ(TReleaseCheck().Limits.MaxBytes, 1 << 20);
}

TEST_F(ReleaseServerTest, HistoryEndsAtItsLimits) {
  // Supplies the texts of the messages searched for in the captured output.
  const TI18nModule i18n(*Config);
  for (const TLimitCase &c : LimitCases()) {
    SCOPED_TRACE(c.Name);
    Server.Answer(HistoryPath, c.Answer);
    TNewVersionInfoForm form(*Config);
    form.HistoryLimits = c.Limits;
    // Capture starts before show, because the history request starts there and its failure is
    // reported on standard error.
    testing::internal::CaptureStderr();
    form.show();
    const bool closed = WaitUntil([&] { return !form.isVisible(); }, 10000);
    // The capture is collected before the assert below, so it ends even when the wait failed.
    const std::string said = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(closed);
    EXPECT_EQ(form.result(), QDialog::Rejected);
    EXPECT_NE(said.find("cannot retrieve the latest changes"), std::string::npos) << said;
    EXPECT_NE(said.find(c.Error), std::string::npos) << said;
    EXPECT_TRUE(WaitUntil([&] { return RepliesGone(form); }, 10000));
  }
  EXPECT_EQ(TNewVersionInfoForm(*Config).HistoryLimits.MaxBytes, 1 << 20);
}

// Only a whole answer with status 200 becomes the file; anything else leaves the file that was there before, says
// why and keeps the dialog open for another try. A server that stops sending ends the download after its stall time.
TEST_F(ReleaseServerTest, DownloadWritesTheFileOnlyFromASuccessfulAnswer) {
  const TI18nModule i18n(*Config);
  Server.Answer(HistoryPath, {"text/plain", "history"});
  // 300000 bytes that include zero and every other byte value, so a truncated, changed or
  // text-converted write would not match.
  QByteArray release(300000, '\0');
  for (qsizetype i = 0; i < release.size(); ++i)
    release[i] = char(i * 7);
  const struct {
    const char *Name;
    TLoopbackHttpServer::TAnswer Answer;
    const char *Error; // what the message says after its fixed text; none when the release is saved
    // Only the stall case lowers this, to 200 ms; the others keep the 30-second default checked at
    // the end.
    int StallMs = 30000;
  } cases[] = {
      {"404", {"text/html", "not here", 404}, "server replied"},
      {"500", {"text/html", "broken", 500}, "server replied"},
      {"a stall",
       {"application/octet-stream", release, 200, {}, 60000},
       "The server sent nothing for 0.2 seconds.",
       200},
      {"redirect to the file", {"text/html", "", 302, {{"Location", Server.Url("/files/r.exe").toUtf8()}}}, nullptr},
      {"200", {"application/octet-stream", release}, nullptr},
  };
  // The file the redirect case is sent on to.
  Server.Answer("/files/r.exe", {"application/octet-stream", release});
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    const QString path = Root + "Vantorel64.exe";
    // Every case starts from an older file, so it can be seen that a failed download leaves it as
    // it was.
    WriteAll(path, "the older file");
    Server.Answer(DownloadPath, c.Answer);
    const auto form = ShownForm(path);
    // Set before the click so the download runs under the case's stall time.
    form->DownloadLimits.StallMs = c.StallMs;
    testing::internal::CaptureStderr();
    form->OkButton()->click();
    // Waits on IsDownloading rather than on visibility, because a failure keeps the dialog open.
    const bool ended = WaitUntil([&] { return !form->IsDownloading(); }, 20000);
    const std::string said = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(ended);
    const bool saved = c.Error == nullptr;
    EXPECT_EQ(ReadAll(path), saved ? release : QByteArray("the older file"));
    // A saved release closes the dialog as accepted; after a failure it stays open and its result
    // still reads Rejected.
    EXPECT_EQ(form->isVisible(), !saved);
    EXPECT_EQ(form->result(), saved ? QDialog::Accepted : QDialog::Rejected);
    // OK is enabled again after either ending, so the user can try again.
    EXPECT_TRUE(form->OkButton()->isEnabled());
    EXPECT_EQ(said.find("cannot download the new release") != std::string::npos, !saved) << said;
    if (!saved) {
      EXPECT_NE(said.find(c.Error), std::string::npos) << said;
    }
  }
  const TNewVersionInfoForm form(*Config);
  EXPECT_EQ(form.DownloadLimits.StallMs, 30000);
  EXPECT_EQ(form.HistoryLimits.StallMs, 30000);
}

// A file that cannot be written says why at once and nothing is asked of the server.
TEST_F(ReleaseServerTest, AFileThatCannotBeOpenedForWritingSaysWhy) {
  const TI18nModule i18n(*Config);
  Server.Answer(HistoryPath, {"text/plain", "history"});
  Server.Answer(DownloadPath, {"application/octet-stream", "release"});
  const QString path = Root + "missing folder/Vantorel64.exe";
  const auto form = ShownForm(path);
  testing::internal::CaptureStderr();
  form->OkButton()->click();
  const std::string said = testing::internal::GetCapturedStderr();
  // The message names the path and the system's reason, and it is already written when click()
  // returns.
  EXPECT_NE(said.find(("The release cannot be saved as \"" + path + "\".").toStdString()), std::string::npos) << said;
  EXPECT_NE(said.find("No such file or directory"), std::string::npos) << said;
  EXPECT_FALSE(form->IsDownloading());
  EXPECT_TRUE(form->OkButton()->isEnabled());
  EXPECT_TRUE(form->isVisible());
  // Lets any request the click might have queued reach the server before its request log is read.
  QCoreApplication::processEvents();
  for (const auto &request : Server.Requests())
    EXPECT_FALSE(request.Path.startsWith(DownloadPath)) << request.Path.constData();
}

// The dialog for the release's file starts in the desktop folder that the user's XDG settings name, where it
// exists, else in the home folder: never in the program's working folder.
TEST(NewVersionInfoFormTest, TheReleaseDialogStartsInTheDesktopFolderOrHome) {
  const QString home = QDir::homePath();
  const QString settings = home + "/.config/user-dirs.dirs";
  // The setting names a folder under $HOME; it is used only while that folder exists.
  WriteAll(settings, "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n");
  QDir().mkpath(home + "/Schreibtisch");
  EXPECT_EQ(TNewVersionInfoForm::ReleaseFolder(), home + "/Schreibtisch/");
  QDir(home + "/Schreibtisch").removeRecursively();
  // With the named folder gone, the home folder itself is returned, without a trailing slash.
  EXPECT_EQ(TNewVersionInfoForm::ReleaseFolder(), home);
  QFile::remove(settings);
  // Without the settings file, a Desktop folder under home is used when it exists.
  QDir().mkpath(home + "/Desktop");
  EXPECT_EQ(TNewVersionInfoForm::ReleaseFolder(), home + "/Desktop/");
  QDir(home + "/Desktop").removeRecursively();
}

TEST_F(ReleaseServerTest, CancelStopsTheDownloadAndKeepsTheFileThatWasThere) {
  const TI18nModule i18n(*Config);
  Server.Answer(HistoryPath, {"text/plain", "history"});
  // An answer that keeps the download running long enough for the close and the cancel below.
  Server.Answer(DownloadPath, {"application/octet-stream", QByteArray(200 * 1024, 'r'), 200, {}, 50});
  const QString path = Root + "Vantorel64.exe";
  WriteAll(path, "the older file");
  const auto form = ShownForm(path);
  form->OkButton()->click();
  ASSERT_TRUE(WaitUntil([&] { return form->DownloadProgressBar()->isVisible(); }, 10000)) << "the download runs";
  QCloseEvent close;
  QCoreApplication::sendEvent(form.get(), &close);
  // A close event sent during the download is ignored, so the window's close button cannot abandon
  // the transfer.
  EXPECT_FALSE(close.isAccepted()) << "the close button does nothing while the release downloads";
  EXPECT_TRUE(form->IsDownloading());

  testing::internal::CaptureStderr();
  // Cancel takes effect before click() returns: the message, the state and the file are checked at
  // once.
  form->CancelButton()->click();
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("The download has been cancelled."), std::string::npos) << said;
  EXPECT_EQ(said.find("cannot download"), std::string::npos) << "a cancel is no failure: " << said;
  EXPECT_FALSE(form->IsDownloading());
  EXPECT_TRUE(form->isVisible());
  EXPECT_TRUE(form->OkButton()->isEnabled());
  EXPECT_FALSE(form->DownloadProgressBar()->isVisible());
  EXPECT_EQ(ReadAll(path), "the older file");
  // The download must leave no temporary or partial file beside its target.
  EXPECT_EQ(QDir(Root).entryList(QDir::Files), QStringList({"Vantorel64.exe"})) << "no partial file left";
}

// Offered a later release, the user's check shows the dialog and the download ends in the served bytes; the
// installer is then handed to the desktop. The start-up check says nothing when the server is away, the user's
// own check does.
class RecordingShell final : public platform::TDesktopShell {
public:
  // Records each target instead of opening it and reports success.
  bool Open(const QString &target) override {
    Opened << target;
    return true;
  }
  bool ShowItem(const QString &path) override {
    Shown << path;
    return true;
  }
  QStringList Opened, Shown;
  // Stands in for the desktop shell while this object lives, so the installer is recorded rather
  // than launched.
  TScopedReplacement FReplacement{*this};
};

TEST_F(ReleaseServerTest, CheckForUpdatesShowsTheNewReleaseAndDownloadsIt) {
  const TI18nModule i18n(*Config);
  RecordingShell shell;
  Server.Answer(VersionPath, {"text/plain", "Vantorel 2026.9 (7/15/2026)"});
  Server.Answer(HistoryPath, {"text/plain", "2026.9: new"});
  Server.Answer(DownloadPath, {"application/octet-stream", "the new release"});
  QWidget mainWindow;
  TReleaseUpdates updates(mainWindow, *Config);
  // The user's check finds a later date and opens the dialog as a child of the main window.
  updates.CheckForUpdates();
  TNewVersionInfoForm *form = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (form = mainWindow.findChild<TNewVersionInfoForm *>()) != nullptr; }, 10000));
  EXPECT_EQ(form->windowTitle(), "New release found!");
  // Set after the dialog appears and before OK is clicked, so the release is saved in the
  // temporary root.
  form->AskReleasePath = [this] { return Root + "Vantorel64.exe"; };
  ASSERT_TRUE(WaitUntil([&] { return form->OkButton()->isEnabled(); }, 10000));
  form->OkButton()->click();
  // Without a display the offer to start it answers its default, yes, and the main window closes first. The
  // installer starts once the program has ended (saved its settings, left its single-instance lock), not before.
  ASSERT_TRUE(
      WaitUntil([&] { return !mainWindow.isVisible() && !mainWindow.findChild<TNewVersionInfoForm *>(); }, 10000));
  // Nothing is opened before the exit; the installer waits in TExitStart.
  EXPECT_TRUE(shell.Opened.isEmpty());
  // Doing what the exit does hands the saved installer to the shell, exactly once.
  TExitStart::StartRequested();
  EXPECT_EQ(ReadAll(Root + "Vantorel64.exe"), "the new release");
  EXPECT_EQ(shell.Opened, QStringList{Root + "Vantorel64.exe"});
}

TEST_F(ReleaseServerTest, OnlyTheUsersCheckReportsAnUnreachableServer) {
  const TI18nModule i18n(*Config);
  // A port with nothing listening makes every check fail to connect.
  qputenv("VANTOREL_RELEASE_SERVER", QString("http://127.0.0.1:%1").arg(TLoopbackHttpServer::ClosedPort()).toUtf8());
  QWidget mainWindow;
  TReleaseUpdates updates(mainWindow, *Config);
  QStringList lines;
  QObject::connect(&updates, &TReleaseUpdates::Information, [&](const QString &line) { lines << line; });
  // The same failure from both callers: only the user's check reports it on standard error.
  for (const bool atStart : {true, false}) {
    SCOPED_TRACE(atStart ? "at start" : "the user's");
    testing::internal::CaptureStderr();
    // Both checks run on the same TReleaseUpdates, the start-up check first.
    atStart ? updates.CheckAtStart() : updates.CheckForUpdates();
    EXPECT_TRUE(WaitUntil([&] { return !updates.IsChecking(); }, 10000));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said.find("cannot search for new releases") != std::string::npos, !atStart) << said;
  }
  // Across both checks, Information received only the searching notice, and no line saying that
  // the program is up to date.
  EXPECT_EQ(lines, QStringList{"Searching for new releases..."}) << "no claim of the latest release while offline";
}

} // namespace
