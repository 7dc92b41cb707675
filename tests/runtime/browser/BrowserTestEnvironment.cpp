/*
 * Keeps one browser module for the whole test process, built on the first call to Prepared and
 * reused by every accessor below. Construction loads the loader library from the distribution
 * folder, then prepares the engine with a new temporary user-data folder and the app settings'
 * default webview arguments. Prepare is skipped when loading fails, and either failure is kept as
 * the module's error text instead of being thrown. BeforeApplication only forces that first call
 * early. CreateAppForm then builds forms from the prepared module with a compiled app's
 * properties.
 */
#include "BrowserTestEnvironment.h"
#include "runtime/host/BrowserFormInterface.h"
#include "shared/project/AppSettings.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>

namespace vantorel::test {

namespace {

struct TPreparedModule {
  // Declared before Module so the folder exists before the constructor body reads its path; the
  // XXXXXX tail makes each test run's folder unique.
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
  // A function-local static is built once, on the first call, so all callers share one module and
  // one error text.
  static TPreparedModule prepared;
  return prepared;
}

} // namespace

const char *const PermissionProbe = R"JS(
async function probe() {
  // A page that is no secure context has neither interface: it fails as a call refused.
  function settle(call) {
    return new Promise(function (resolve) { resolve(call()); })
      .then(function (v) { return String(v); }, function (e) { return e.name; });
  }
  const r = {};
  r.notifications = await settle(function () { return Notification.requestPermission(); });
  r.clipboardRead = await settle(function () { return navigator.clipboard.readText(); });
  const field = document.createElement('textarea');
  document.body.appendChild(field);
  field.focus();
  r.paste = document.execCommand('paste') ? field.value : 'refused';
  field.value = 'replaced by ' + location.protocol;
  field.select();
  r.copy = String(document.execCommand('copy'));
  return r;
}
)JS";

// The engine must be prepared before the application object exists.
void BeforeApplication() { Prepared(); }

TBrowserModule &PreparedBrowserModule() { return Prepared().Module; }

const QString &BrowserModuleError() { return Prepared().Error; }

QString BrowserUserDataFolder() { return Prepared().UserData.path() + QLatin1Char('/'); }

IBrowserForm *CreateAppForm(QWidget *host, const IAppFiles *archive) {
  IBrowserForm *form = PreparedBrowserModule().CreateBrowserForm(host);
  // A null form is passed on as is and gets no properties.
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
