// The baseline of the start-up benchmark: a program of ours that only opens a web view on a page from disk and,
// like the runtime with VANTOREL_STARTUP_TRACE set, says on standard error when the page has loaded.
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QWebEngineProfile>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <cstdio>

int main(int argc, char **argv) {
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication application(argc, argv);
  if (argc < 3) {
    std::fputs("Usage: vantorel_bench_bare_view <page file> <profile folder>\n", stderr);
    return 2;
  }
  // A persistent profile with its storage on disk, as a compiled app has.
  QWebEngineProfile profile(QStringLiteral("bench"));
  profile.setPersistentStoragePath(QString::fromLocal8Bit(argv[2]));
  profile.setCachePath(QString::fromLocal8Bit(argv[2]) + QStringLiteral("/Cache"));
  QWebEnginePage page(&profile);
  QWebEngineView view;
  view.setPage(&page);
  const QUrl url = QUrl::fromLocalFile(QDir(QString::fromLocal8Bit(argv[1])).absolutePath());
  QObject::connect(&page, &QWebEnginePage::loadFinished, [&url](bool ok) {
    std::fprintf(stderr, "vantorel-startup load-finished %lld %s %s\n", QDateTime::currentMSecsSinceEpoch(),
                 ok ? "ok" : "failed", qUtf8Printable(url.toString()));
    std::fflush(stderr);
  });
  view.resize(800, 600);
  view.show();
  page.load(url);
  const int result = QApplication::exec();
  view.setPage(nullptr);
  return result;
}
