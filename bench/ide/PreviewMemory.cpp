#include "PreviewMemory.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace vantorel::bench {

namespace {

// Lets the engine and the event loop finish what a step started before memory is read.
void Settle(int ms) {
  WaitUntil([] { return false; }, ms);
}

// Adds count pages and waits until every one shows; false when one did not within a minute.
bool Open(TSubject &subject, int count) {
  for (int i = 0; i < count; ++i)
    subject.Add(i);
  return WaitUntil([&subject] { return subject.AllShown(); }, 60000);
}

// Closes every page and waits until the engine has ended the processes it no longer needs.
void CloseAll(TSubject &subject, qsizetype processesLeft) {
  subject.CloseAll();
  WaitUntil([&] { return AllProcesses().Processes <= processesLeft; }, 30000);
  Settle(2000);
}

void Print(const char *what, const TMemory &memory) {
  std::printf("%-44s PSS %7.1f MiB, private %7.1f MiB, %2lld processes\n", what, memory.PssMiB, memory.PrivateMiB,
              static_cast<long long>(memory.Processes));
}

} // namespace

TMemory AllProcesses() { return TreeMemory(::getpid()); }
TMemory ProgramProcess() { return MemoryOf({::getpid()}); }

bool WaitUntil(const std::function<bool()> &condition, int timeoutMs) {
  const QDeadlineTimer deadline(timeoutMs);
  while (!condition()) {
    if (deadline.hasExpired())
      return false;
    QApplication::processEvents(QEventLoop::AllEvents, 20);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  return true;
}

const QByteArray PageStyle = "body { font-family: sans-serif; margin: 2em; } li:nth-child(odd) { background: #eef; }";
const QByteArray PageScript = "window.addEventListener('DOMContentLoaded', async function () {\n"
                              "  const list = document.getElementById('list');\n"
                              "  for (let i = 0; i < 200; ++i) { const item = document.createElement('li');"
                              " item.textContent = 'Item ' + i; list.appendChild(item); }\n"
                              "  const version = await vkr.hello();\n"
                              "  document.title = 'ready ' + version;\n"
                              "});\n";
QByteArray PageHtml(const QByteArray &head) {
  return "<!doctype html><html><head><meta charset=\"utf-8\">" + head +
         "</head><body><h1>Preview</h1><ul id=\"list\"></ul></body></html>";
}

bool Shown(const QString &title) { return title.startsWith(QLatin1String("ready")); }

// One subject from start to end, in this process; 1 when a page never showed.
int Measure(TSubject &subject, int pages, int cycles) {
  // The engine's processes start with its first profile (the IDE's with the first preview, the baseline's before any
  // page) and stay for the program's lifetime: after the first close both wait for the one page's renderer to end.
  std::printf("processes before any page: %lld\n", static_cast<long long>(AllProcesses().Processes));
  if (!Open(subject, 1))
    return 1;
  Settle(1000);
  const TMemory onePage = AllProcesses();
  Print("one page, all processes:", onePage);
  CloseAll(subject, onePage.Processes - 1);
  const TMemory engineRunning = AllProcesses();
  Print("no page, engine started, all processes:", engineRunning);
  const TMemory before = ProgramProcess();
  Print("program process before the first ten:", before);

  TMemory afterFirst;
  const auto growth = [](double now, double then) { return 100.0 * (now - then) / then; };
  for (int cycle = 1; cycle <= cycles; ++cycle) {
    if (!Open(subject, pages))
      return 1;
    Settle(1000);
    const TMemory open = AllProcesses();
    Print(qPrintable(QStringLiteral("%1 pages, all processes (round %2):").arg(pages).arg(cycle)), open);
    std::printf("%-44s PSS %7.1f MiB, private %7.1f MiB\n",
                "  each page beyond the engine:", (open.PssMiB - engineRunning.PssMiB) / pages,
                (open.PrivateMiB - engineRunning.PrivateMiB) / pages);
    CloseAll(subject, engineRunning.Processes);
    const TMemory after = ProgramProcess();
    std::printf("  after closing all: %lld processes left beyond the engine's own\n",
                static_cast<long long>(AllProcesses().Processes - engineRunning.Processes));
    std::printf("  program process after closing: PSS %.1f MiB, private %.1f MiB; against before the first ten PSS "
                "%+.1f %%, private %+.1f %%",
                after.PssMiB, after.PrivateMiB, growth(after.PssMiB, before.PssMiB),
                growth(after.PrivateMiB, before.PrivateMiB));
    if (cycle == 1)
      afterFirst = after;
    else
      std::printf("; against after the first round PSS %+.1f %%, private %+.1f %%",
                  growth(after.PssMiB, afterFirst.PssMiB), growth(after.PrivateMiB, afterFirst.PrivateMiB));
    std::printf("\n");
    std::fflush(stdout);
  }
  return 0;
}

void ReadOptions(int argc, char **argv, int &pages, int &cycles) {
  for (int i = 1; i + 1 < argc; i += 2) {
    if (qstrcmp(argv[i], "--projects") == 0)
      pages = std::max(1, atoi(argv[i + 1]));
    else if (qstrcmp(argv[i], "--cycles") == 0)
      cycles = std::max(1, atoi(argv[i + 1]));
  }
}

} // namespace vantorel::bench
