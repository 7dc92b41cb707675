// The memory that the projects' live previews cost the IDE, against bare web views showing the same pages. Each
// subject runs in a process of its own, in a main window, with the browser-host module of the installation loaded
// and prepared as the IDE does: the IDE's list of open projects opens one project and then ten (each its own folder
// with the same index page, waiting until every page has run its script and answered through the page object),
// and closes them all again, several times over; the baseline does the same with bare web views, each with a
// persistent profile of its own (as each preview has its storage) and at the file address of a project folder of its
// own (in a renderer of its own, as each preview is), the same page inline and a stand-in page object that answers
// at once. It prints the memory of every process of the
// engine with one and with ten pages (proportional set size: pages shared between processes count once, split between
// them; and private memory), what each further page costs, the engine's processes left after closing, and the program's
// own memory after each close against before the first ten and against after the first round (the first round leaves
// the engine's caches and the heap the allocator keeps; a leak would grow round after round). Figures only: nothing
// passes or fails.
//   vantorel_bench_ide_previews [--projects N] [--cycles C]
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.
#include "PreviewMemory.h"
#include "ide/docking/DockSite.h"
#include "ide/panes/AppIndexDockForm.h"
#include "ide/project/AppModule.h"
#include "ide/project/AppsModule.h"
#include "runtime/host/BrowserFormInterface.h"
#include "runtime/host/BrowserModule.h"
#include "shared/config/RecentFilesConfig.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <utility>

using namespace vantorel;
using namespace vantorel::bench;
using namespace vantorel::ide;

namespace {

// The projects ask nothing here: none is modified.
class TSilentDialogs final : public IAppDialogs {
public:
  QString AskSavePath(const QString &, const QString &) override { return {}; }
  QStringList AskOpenPaths(const QString &) override { return {}; }
  TMsgDlgBtn Ask(const QString &, const TMsgDlgButtons &, TMsgDlgBtn) override { return TMsgDlgBtn::No; }
  void ShowError(const QString &text) override { std::fprintf(stderr, "error: %s\n", qUtf8Printable(text)); }
};

// The IDE's projects, each previewing its own folder.
class TProjects final : public TSubject {
public:
  TProjects(TAppsModule &apps, const QString &projectsDir) : FApps(apps), FProjectsDir(projectsDir) {}

  void Add(int index) override {
    const QString folder = FProjectsDir + QStringLiteral("/project%1/").arg(index);
    if (!QFile::exists(folder + QStringLiteral("index.html"))) {
      QDir().mkpath(folder);
      for (const auto &[name, bytes] : {std::pair{"index.html", PageHtml("<link rel=\"stylesheet\" href=\"site.css\">"
                                                                         "<script src=\"app.js\"></script>")},
                                        std::pair{"site.css", PageStyle}, std::pair{"app.js", PageScript}}) {
        QFile file(folder + QLatin1String(name));
        if (file.open(QIODevice::WriteOnly))
          file.write(bytes);
      }
    }
    FApps.CreateApp(folder + QStringLiteral("index.html"));
  }

  bool AllShown() const override {
    for (const TAppModule *app : FApps.AppsList()) {
      const IBrowserForm *form = app->AppIndexDockForm()->BrowserForm();
      if (!form || !Shown(form->DocumentTitle()))
        return false;
    }
    return true;
  }

  void CloseAll() override { FApps.CloseAll(); }

private:
  TAppsModule &FApps;
  QString FProjectsDir;
};

} // namespace

int main(int argc, char **argv) {
  int pages = 10, cycles = 3;
  ReadOptions(argc, argv, pages, cycles);
  // The baseline runs as a program of its own afterwards, so that neither inherits what the other left.
  if (argc < 2 || qstrcmp(argv[argc - 1], "--child") != 0) {
    const QStringList options = {QStringLiteral("--projects"), QString::number(pages), QStringLiteral("--cycles"),
                                 QString::number(cycles), QStringLiteral("--child")};
    int result = 0;
    for (const auto &[caption, program] :
         {std::pair{"the IDE's project previews", QString::fromLocal8Bit(argv[0])},
          std::pair{"bare web views (baseline)", QStringLiteral(VANTOREL_BARE_VIEWS)}}) {
      std::printf("== %s\n", caption);
      std::fflush(stdout);
      QProcess child;
      child.setProcessChannelMode(QProcess::ForwardedOutputChannel);
      child.setStandardErrorFile(QProcess::nullDevice());
      child.start(program, options);
      if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        result = 1;
    }
    return result;
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  // The module prepared as the IDE prepares it.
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
  TProjects projects(apps, work.filePath(QStringLiteral("projects")));
  return Measure(projects, pages, cycles);
}
