// The memory that the projects' live previews cost the IDE: the IDE's list of open projects in a main window, with
// the browser-host module of the installation, opens one project and then ten (each its own folder with the same
// index page, waiting until every page has run its script and answered through the page object), and closes them
// all again, several times over. It prints the memory of every process of the engine with one and with ten
// previews (proportional set size: pages shared between processes count once, split between them; and private
// memory), what each further project costs, the engine's processes left after closing, and the IDE process's own
// memory after each close against its memory before the first opening of ten and after the first round (the first
// round leaves the engine's caches and the heap the allocator keeps; a leak would grow round after round). Figures
// only: nothing passes or fails.
//   vantorel_bench_ide_previews [--projects N] [--cycles C]
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.
#include "ide/docking/DockSite.h"
#include "ide/panes/AppIndexDockForm.h"
#include "ide/project/AppModule.h"
#include "ide/project/AppsModule.h"
#include "runtime/host/BrowserFormInterface.h"
#include "runtime/host/BrowserModule.h"
#include "shared/config/RecentFilesConfig.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QMainWindow>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <unistd.h>

using namespace vantorel;
using namespace vantorel::ide;

namespace {

// The projects ask nothing here: none is modified.
class TSilentDialogs final : public IAppDialogs {
public:
  QString AskSavePath(const QString &, const QString &) override { return {}; }
  QStringList AskOpenPaths() override { return {}; }
  TMsgDlgBtn Ask(const QString &, const TMsgDlgButtons &, TMsgDlgBtn) override { return TMsgDlgBtn::No; }
  void ShowError(const QString &text) override { std::fprintf(stderr, "error: %s\n", qUtf8Printable(text)); }
};

struct TMemory {
  double PssMiB = 0;
  double PrivateMiB = 0;
  qsizetype Processes = 0;
};

QByteArray ReadProcFile(qint64 pid, const char *name) {
  QFile file(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(name)));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// This process and everything it started, at this moment.
QList<qint64> ProcessTree(qint64 root) {
  QHash<qint64, qint64> parents;
  for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
    bool number = false;
    const qint64 pid = entry.toLongLong(&number);
    const QByteArray stat = number ? ReadProcFile(pid, "stat") : QByteArray();
    if (!stat.isEmpty())
      parents.insert(pid, stat.mid(stat.lastIndexOf(')') + 2).split(' ').value(1).toLongLong());
  }
  QList<qint64> tree{root};
  for (qsizetype i = 0; i < tree.size(); ++i)
    for (auto it = parents.cbegin(); it != parents.cend(); ++it)
      if (it.value() == tree[i])
        tree << it.key();
  return tree;
}

TMemory MemoryOf(const QList<qint64> &processes) {
  qint64 pssKiB = 0, privateKiB = 0;
  const auto kib = [](const QByteArray &line) {
    return line.mid(line.indexOf(':') + 1).trimmed().split(' ')[0].toLongLong();
  };
  for (const qint64 pid : processes)
    for (const QByteArray &line : ReadProcFile(pid, "smaps_rollup").split('\n')) {
      if (line.startsWith("Pss:"))
        pssKiB += kib(line);
      else if (line.startsWith("Private_Clean:") || line.startsWith("Private_Dirty:"))
        privateKiB += kib(line);
    }
  return {pssKiB / 1024.0, privateKiB / 1024.0, processes.size()};
}

TMemory AllProcesses() { return MemoryOf(ProcessTree(::getpid())); }
TMemory IdeProcess() { return MemoryOf({::getpid()}); }

// Runs the event loop's work, objects freed later included (as the IDE's own loop frees them), until the
// condition holds.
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

// Lets the engine and the event loop finish what a step started before memory is read.
void Settle(int ms) { WaitUntil([] { return false; }, ms); }

// A page of a usual size: a stylesheet, a script, and its title set once the page object has answered.
void WriteProject(const QString &folder) {
  QDir().mkpath(folder);
  const auto write = [&folder](const char *name, const QByteArray &bytes) {
    QFile file(folder + QLatin1Char('/') + QLatin1String(name));
    if (file.open(QIODevice::WriteOnly))
      file.write(bytes);
  };
  write("index.html", "<!doctype html><html><head><meta charset=\"utf-8\"><link rel=\"stylesheet\" href=\"site.css\">"
                      "<script src=\"app.js\"></script></head><body><h1>Preview</h1><ul id=\"list\"></ul></body></html>");
  write("site.css", "body { font-family: sans-serif; margin: 2em; } li:nth-child(odd) { background: #eef; }");
  write("app.js", "window.addEventListener('DOMContentLoaded', async function () {\n"
                  "  const list = document.getElementById('list');\n"
                  "  for (let i = 0; i < 200; ++i) { const item = document.createElement('li');"
                  " item.textContent = 'Item ' + i; list.appendChild(item); }\n"
                  "  const version = await vkr.hello();\n"
                  "  document.title = 'ready ' + version;\n"
                  "});\n");
}

class TPreviewBench {
public:
  TPreviewBench(TAppsModule &apps, const QString &projectsDir) : FApps(apps), FProjectsDir(projectsDir) {}

  // Opens count projects and waits until every preview shows its page; false when one did not within a minute.
  bool Open(int count) {
    for (int i = 0; i < count; ++i) {
      const QString folder = FProjectsDir + QStringLiteral("/project%1").arg(i);
      if (!QFile::exists(folder + QStringLiteral("/index.html")))
        WriteProject(folder);
      FApps.CreateApp(folder + QStringLiteral("/index.html"));
    }
    return WaitUntil(
        [this] {
          for (const TAppModule *app : FApps.AppsList()) {
            const IBrowserForm *form = app->AppIndexDockForm()->BrowserForm();
            if (!form || !form->DocumentTitle().startsWith(QLatin1String("ready")))
              return false;
          }
          return true;
        },
        60000);
  }

  // Closes every project and waits until the engine has ended the processes it no longer needs.
  void CloseAll(qsizetype processesBefore) {
    FApps.CloseAll();
    WaitUntil([&] { return AllProcesses().Processes <= processesBefore; }, 30000);
    Settle(2000);
  }

private:
  TAppsModule &FApps;
  QString FProjectsDir;
};

void Print(const char *what, const TMemory &memory) {
  std::printf("%-44s PSS %7.1f MiB, private %7.1f MiB, %2lld processes\n", what, memory.PssMiB, memory.PrivateMiB,
              static_cast<long long>(memory.Processes));
}

} // namespace

int main(int argc, char **argv) {
  int projects = 10, cycles = 3;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (qstrcmp(argv[i], "--projects") == 0)
      projects = std::max(1, atoi(argv[i + 1]));
    else if (qstrcmp(argv[i], "--cycles") == 0)
      cycles = std::max(1, atoi(argv[i + 1]));
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir work;
  TBrowserModule module;
  if (!module.Load(QStringLiteral(VANTOREL_DIST_DIR "/Binaries/Win64/WebView2Loader.dll")) ||
      !module.Prepare({work.filePath(QStringLiteral("profile/")), QStringLiteral("--disable-logging")})) {
    std::fprintf(stderr, "The browser-host module cannot be used: %s\n", qUtf8Printable(module.ErrorText()));
    return 1;
  }
  QApplication application(argc, argv);
  QMainWindow window;
  window.resize(1427, 903);
  TDockSite site(window);
  TSilentDialogs dialogs;
  TRecentFilesConfig recentFiles;
  TAppsModule apps(site, dialogs, recentFiles, QIcon(),
                   TAppPreviewHost{[&module](QWidget *parent) { return module.CreateBrowserForm(parent); }, &window});
  window.show();
  TPreviewBench bench(apps, work.filePath(QStringLiteral("projects")));

  // The engine's own processes start with the first web view; they stay for the IDE's lifetime.
  const qsizetype idle = AllProcesses().Processes;
  std::printf("processes before any preview: %lld\n", static_cast<long long>(idle));
  if (!bench.Open(1)) {
    std::fprintf(stderr, "A preview did not show its page.\n");
    return 1;
  }
  Settle(1000);
  Print("one preview, all processes:", AllProcesses());
  bench.CloseAll(idle);
  const TMemory engineRunning = AllProcesses();
  Print("no preview, engine started, all processes:", engineRunning);
  const TMemory before = IdeProcess();
  Print("IDE process before the first ten:", before);

  TMemory afterFirst;
  for (int cycle = 1; cycle <= cycles; ++cycle) {
    if (!bench.Open(projects)) {
      std::fprintf(stderr, "A preview did not show its page.\n");
      return 1;
    }
    Settle(1000);
    const TMemory open = AllProcesses();
    Print(qPrintable(QStringLiteral("%1 previews, all processes (round %2):").arg(projects).arg(cycle)), open);
    std::printf("%-44s PSS %7.1f MiB, private %7.1f MiB\n", "  each preview beyond the engine:",
                (open.PssMiB - engineRunning.PssMiB) / projects, (open.PrivateMiB - engineRunning.PrivateMiB) / projects);
    bench.CloseAll(engineRunning.Processes);
    const TMemory after = IdeProcess();
    const TMemory all = AllProcesses();
    std::printf("  after closing all: %lld engine processes left beyond those running before the first preview "
                "closed (%lld)\n",
                static_cast<long long>(all.Processes - engineRunning.Processes), static_cast<long long>(all.Processes));
    const auto growth = [](double now, double then) { return 100.0 * (now - then) / then; };
    std::printf("  IDE process after closing: PSS %.1f MiB, private %.1f MiB; against before the first ten PSS %+.1f %%, "
                "private %+.1f %%",
                after.PssMiB, after.PrivateMiB, growth(after.PssMiB, before.PssMiB),
                growth(after.PrivateMiB, before.PrivateMiB));
    if (cycle == 1)
      afterFirst = after;
    else
      std::printf("; against after the first round PSS %+.1f %%, private %+.1f %%", growth(after.PssMiB, afterFirst.PssMiB),
                  growth(after.PrivateMiB, afterFirst.PrivateMiB));
    std::printf("\n");
  }
  return 0;
}
