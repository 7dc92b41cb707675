#include "runtime/browser/WebEngineEnvironment.h"
#include "runtime/browser/AppSchemeHandler.h"
#include "runtime/browser/PagePermissions.h"
#include "shared/i18n/MessageDialog.h"

#include <QCoreApplication>
#include <QDir>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QWebEngineProfile>
#include <QWebEngineUrlScheme>
#include <unistd.h>

namespace vantorel {

namespace {

struct TEnvironmentState {
  bool Prepared = false;
  TWebEngineOptions Options;
  QString Error;
  QWebEngineProfile *Profile = nullptr;
  TAppSchemeHandler *SchemeHandler = nullptr;
};

TEnvironmentState &State() {
  static TEnvironmentState state;
  return state;
}

#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
constexpr QWebEngineUrlScheme::Flags FetchFlag = QWebEngineUrlScheme::FetchApiAllowed;
#else
constexpr QWebEngineUrlScheme::Flags FetchFlag = {};
#endif

void RegisterAppScheme() {
  QWebEngineUrlScheme scheme(TWebEngineEnvironment::AppScheme);
  scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
  // Local like "file:" so that the app's "file:" documents may load it and remote ones may not.
  scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::LocalScheme |
                  QWebEngineUrlScheme::LocalAccessAllowed | FetchFlag);
  QWebEngineUrlScheme::registerScheme(scheme);
}

// The engine reads its browser arguments from this variable when its first profile starts. Arguments
// the user's environment already holds are kept in front of ours.
void SetBrowserArguments(const QString &arguments) {
  if (arguments.trimmed().isEmpty())
    return;
  const QByteArray existing = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
  qputenv("QTWEBENGINE_CHROMIUM_FLAGS",
          existing.isEmpty() ? arguments.toLocal8Bit() : existing + ' ' + arguments.toLocal8Bit());
}

// The engine dumps its context (graphics, switches) to standard error at every start, which users of an app
// should not see: as information up to Qt 6.7, as debug output from 6.8. Rules of the user's (QT_LOGGING_RULES,
// QT_LOGGING_CONF) come after ours and still show it, as do the engine's own logging switches.
void QuietEngineContextLog() {
  if (qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS").contains(QLatin1String("--enable-logging")))
    return;
  QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false\nqt.webenginecontext.debug=false"));
}

} // namespace

bool TWebEngineEnvironment::FetchTakesAppScheme() { return FetchFlag.toInt() != 0; }

bool TWebEngineEnvironment::Prepare(const TWebEngineOptions &options, QString &errorText) {
  TEnvironmentState &state = State();
  if (state.Prepared || QCoreApplication::instance()) {
    errorText = QStringLiteral("The web engine must be prepared once, before the application starts.");
    return false;
  }
  state.Prepared = true;
  state.Options = options;
  RegisterAppScheme();
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QuietEngineContextLog();
  SetBrowserArguments(options.AdditionalBrowserArguments);
  state.Error = CheckSandbox(options.AdditionalBrowserArguments);
  errorText = state.Error;
  return state.Error.isEmpty();
}

// The engine's sandbox refuses to start for root; say so instead of letting its processes die.
QString TWebEngineEnvironment::CheckSandbox(const QString &browserArguments) {
  if (geteuid() != 0 || qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX") ||
      browserArguments.contains(QLatin1String("--no-sandbox")) ||
      qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS").contains(QLatin1String("--no-sandbox")))
    return {};
  return QStringLiteral("The web engine cannot run as root with its sandbox on. Start the program as an "
                        "ordinary user.");
}

const QString &TWebEngineEnvironment::InitializationError() { return State().Error; }

bool TWebEngineEnvironment::ShowInitializationError() {
  const QString &error = InitializationError();
  if (error.isEmpty())
    return false;
  TMessageDialog::Execute({.Text = error,
                           .Type = TMsgDlgType::Error,
                           .Caption = QCoreApplication::applicationName(),
                           .DisplayRule = TDisplayRule::WidgetApplication});
  return true;
}

QWebEngineProfile *TWebEngineEnvironment::Profile() {
  TEnvironmentState &state = State();
  if (state.Profile)
    return state.Profile;
  state.Profile = MakeProfile(QStringLiteral("Default"), UserDataFolder());
  state.SchemeHandler = new TAppSchemeHandler(state.Profile);
  state.Profile->installUrlSchemeHandler(AppScheme, state.SchemeHandler);
  return state.Profile;
}

// The program's own profile lives as long as the application and holds the scheme handler every profile shares.
QWebEngineProfile *TWebEngineEnvironment::NewProfile(const QString &storageName, const QString &folder) {
  TAppSchemeHandler *handler = SchemeHandler();
  QWebEngineProfile *profile = MakeProfile(storageName, folder);
  profile->installUrlSchemeHandler(AppScheme, handler);
  return profile;
}

// Parented to the application, so that one still held when the application ends goes before the engine does.
QWebEngineProfile *TWebEngineEnvironment::MakeProfile(const QString &storageName, const QString &folder) {
  QDir().mkpath(folder);
  auto *profile = new QWebEngineProfile(storageName, QCoreApplication::instance());
  profile->setPersistentStoragePath(folder + QStringLiteral("Storage"));
  profile->setCachePath(folder + QStringLiteral("Cache"));
  TPagePermissions::PrepareProfile(profile);
  return profile;
}

QString TWebEngineEnvironment::UserDataFolder() {
  const QString &folder = State().Options.UserDataFolder;
  return folder.isEmpty()
             ? QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/WebEngine/")
             : folder;
}

TAppSchemeHandler *TWebEngineEnvironment::SchemeHandler() {
  Profile();
  return State().SchemeHandler;
}

} // namespace vantorel
