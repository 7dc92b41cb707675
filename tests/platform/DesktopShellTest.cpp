#include "platform/DesktopShell.h"
#include "support/TestSupport.h"
#include "support/XdgOpenStub.h"

#include <QObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>

using vantorel::platform::TDesktopShell;
using vantorel::test::TXdgOpenStub;
using vantorel::test::WaitUntil;

namespace {

// The opener's own answer reaches the caller: a desktop without a program for the file (the opener's "no method
// available") or without an opener at all is not reported as opened.
TEST(DesktopShell, OpenAndReportTellsWhatTheOpenerAnswered) {
  const struct {
    const char *Case;
    std::optional<int> ExitCode; // none: no opener on PATH
    bool Opened;
  } rows[] = {
      {"the opener opens it", 0, true},
      {"no method available", 3, false},
      {"no opener installed", std::nullopt, false},
  };
  const QString target = QStringLiteral("/tmp/a folder/notes.txt");
  for (const auto &row : rows) {
    SCOPED_TRACE(row.Case);
    const QByteArray savedPath = qgetenv("PATH");
    QTemporaryDir empty;
    std::optional<TXdgOpenStub> stub;
    if (row.ExitCode)
      stub.emplace(*row.ExitCode);
    else
      qputenv("PATH", empty.path().toUtf8());
    QObject context;
    std::optional<bool> answer;
    TDesktopShell::System().OpenAndReport(target, &context, [&](bool opened) { answer = opened; });
    EXPECT_TRUE(WaitUntil([&] { return answer.has_value(); }, 10000));
    EXPECT_EQ(answer, std::optional<bool>(row.Opened));
    if (stub) {
      EXPECT_EQ(stub->Opened(), QStringList{target}) << "one opener, given the target as one argument";
    }
    stub.reset();
    qputenv("PATH", savedPath);
  }
}

} // namespace
