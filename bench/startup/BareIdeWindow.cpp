// The baseline of the IDE's start: the same browser-host module loaded and prepared before the application object,
// then a plain main window with a menu bar and a tab area shown; the same trace line once the event loop runs.
#include "runtime/host/BrowserModule.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QMainWindow>
#include <QMenuBar>
#include <QTabWidget>
#include <QTimer>
#include <cstdio>

int main(int argc, char **argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <browser-host module>\n", argv[0]);
    return 2;
  }
  vantorel::TBrowserModule module;
  if (!module.Load(QString::fromLocal8Bit(argv[1])))
    return 1;
  module.Prepare({QDir::homePath() + QStringLiteral("/.local/share/bare-ide/"),
                  QStringLiteral("--disable-logging --autoplay-policy=no-user-gesture-required")});
  QApplication application(argc, argv);
  QMainWindow window;
  window.menuBar()->addMenu(QStringLiteral("&File"))->addAction(QStringLiteral("E&xit"));
  window.setCentralWidget(new QTabWidget);
  window.resize(1427, 903);
  window.show();
  QTimer::singleShot(0, [] {
    std::fprintf(stderr, "vantorel-startup window-shown %lld\n", QDateTime::currentMSecsSinceEpoch());
    std::fflush(stderr);
  });
  return QApplication::exec();
}
