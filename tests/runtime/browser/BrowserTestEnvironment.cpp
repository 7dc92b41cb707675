#include "BrowserTestEnvironment.h"
#include "runtime/host/BrowserFormInterface.h"
#include "shared/project/AppSettings.h"
#include "support/TestSupport.h"

#include <QDir>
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

IBrowserForm *CreateAppForm(QWidget *host, const IAppFiles *archive) {
  IBrowserForm *form = PreparedBrowserModule().CreateBrowserForm(host);
  if (!form)
    return nullptr;
  TBrowserFormProperties &properties = form->Properties();
  properties.ExeZip = archive;
  properties.IsRuntime = true;
  properties.WithExternal = true;
  properties.AppDirName = QStringLiteral("myapp");
  properties.HandleRequests = true;
  return form;
}

} // namespace vantorel::test
