#include "BrowserTestEnvironment.h"
#include "shared/project/AppSettings.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

namespace vantorel::test {

namespace {

struct TPreparedModule {
  QTemporaryDir UserData{QDir::tempPath() + QStringLiteral("/vantorel-browser-test-XXXXXX")};
  TBrowserModule Module;
  QString Error;

  TPreparedModule() {
    const QString path = DistDir() + QStringLiteral("Binaries/Win64/WebView2Loader.dll");
    if (!Module.Load(path)) {
      Error = Module.ErrorText();
      return;
    }
    TWebEngineOptions options;
    options.UserDataFolder = UserData.path() + QLatin1Char('/');
    options.AdditionalBrowserArguments = TAppSettings::DefaultWebviewArguments();
    if (!Module.Prepare(options))
      Error = Module.ErrorText();
  }
};

TPreparedModule &Prepared() {
  static TPreparedModule prepared;
  return prepared;
}

} // namespace

// The engine must be prepared before the application object exists.
void BeforeApplication() { Prepared(); }

TBrowserModule &PreparedBrowserModule() { return Prepared().Module; }

const QString &BrowserModuleError() { return Prepared().Error; }

bool WaitUntil(const std::function<bool()> &condition, int timeoutMs) {
  QElapsedTimer timer;
  timer.start();
  while (!condition()) {
    const qint64 left = timeoutMs - timer.elapsed();
    if (left <= 0)
      return false;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, int(std::min<qint64>(left, 100)));
  }
  return true;
}

} // namespace vantorel::test
