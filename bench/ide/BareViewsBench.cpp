// The baseline of the previews' memory benchmark: bare web views in the tabs of a main window, each with a persistent
// profile of its own and its page at a file address in a folder of its own and in a renderer of its own, as each
// preview's page is; the same page inline and a stand-in page object that answers at once; opened and closed in the
// same rounds.
#include "PreviewMemory.h"

#include <QApplication>
#include <QMainWindow>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>
#include <algorithm>
#include <utility>

using namespace vantorel::bench;

namespace {

// Bare web views in tabs, each page at a file address of its own with a page object that answers at once, and each
// with a persistent profile of its own, made with the view and freed after it, as each preview has its storage.
class TBareViews final : public TSubject {
public:
  TBareViews(QTabWidget &tabs, const QString &storage, const QString &projectsDir)
      : FTabs(tabs), FStorage(storage), FProjectsDir(projectsDir) {}

  void Add(int index) override {
    auto *profile = new QWebEngineProfile(QStringLiteral("bare%1").arg(index));
    profile->setPersistentStoragePath(FStorage + QStringLiteral("/%1").arg(index));
    QWebEngineScript pageObject;
    pageObject.setSourceCode(
        QStringLiteral("window.vkr = { hello: function () { return Promise.resolve('2026.8'); } };"));
    pageObject.setInjectionPoint(QWebEngineScript::DocumentCreation);
    pageObject.setWorldId(QWebEngineScript::MainWorld);
    profile->scripts()->insert(pageObject);
    auto *view = new QWebEngineView(profile);
    FProfiles << profile;
    FTabs.addTab(view, QString::number(index));
    // The address the preview gives its page: a local file, so that nothing (its icon included) is looked up on the
    // network.
    view->setHtml(QString::fromUtf8(PageHtml("<style>" + PageStyle + "</style><script>" + PageScript + "</script>")),
                  QUrl::fromLocalFile(FProjectsDir + QStringLiteral("/project%1/index.html").arg(index)));
    FViews << view;
  }

  bool AllShown() const override {
    return std::all_of(FViews.cbegin(), FViews.cend(), [](const QWebEngineView *view) { return Shown(view->title()); });
  }

  void CloseAll() override {
    for (QWebEngineView *view : std::exchange(FViews, {}))
      view->deleteLater();
    // Posted after the views, so freed after their pages.
    for (QWebEngineProfile *profile : std::exchange(FProfiles, {}))
      profile->deleteLater();
  }

private:
  QTabWidget &FTabs;
  QString FStorage;
  QString FProjectsDir;
  QList<QWebEngineView *> FViews;
  QList<QWebEngineProfile *> FProfiles;
};
} // namespace

int main(int argc, char **argv) {
  int pages = 10, cycles = 3;
  ReadOptions(argc, argv, pages, cycles);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-logging");
  QTemporaryDir work;
  QApplication application(argc, argv);
  QMainWindow window;
  window.resize(1427, 903);
  auto *tabs = new QTabWidget;
  window.setCentralWidget(tabs);
  window.show();
  TBareViews views(*tabs, work.filePath(QStringLiteral("profile")), work.filePath(QStringLiteral("projects")));
  return Measure(views, pages, cycles);
}
