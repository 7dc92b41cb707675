#pragma once

#include "runtime/host/BrowserModuleInterface.h"

#include <QString>

class QWebEngineProfile;

namespace vantorel {

class TAppSchemeHandler;

// The web engine of the whole program: prepared once before the application object (the app scheme,
// the engine's application attributes, the browser arguments), then the program's persistent profile and the
// profiles of the storages that forms ask for.
class TWebEngineEnvironment {
public:
  TWebEngineEnvironment() = delete;

  // The scheme that serves the app's files to documents that cannot be given them as "file:".
  static constexpr const char *AppScheme = "vkrapp";

  // Whether the engine's fetch() takes the app scheme (Qt 6.6 and later). Documents send it through "file:" either
  // way (their page script does); workers, which run no page script, need it.
  static bool FetchTakesAppScheme();

  static bool Prepare(const TWebEngineOptions &options, QString &errorText);
  // Why the engine cannot run; empty when it can.
  static const QString &InitializationError();
  // Shows why the engine cannot run, for a form that was to create its browser; false when it can run.
  static bool ShowInitializationError();
  // Created on first use, with its storage in the user-data folder; lives as long as the application.
  static QWebEngineProfile *Profile();
  // A persistent profile of its own with the name given, its storage in the folder given (ending in "/"), set up as
  // the program's own is; the caller frees it once no page of it is left.
  static QWebEngineProfile *NewProfile(const QString &storageName, const QString &folder);
  // The user-data folder, ending in "/".
  static QString UserDataFolder();
  static TAppSchemeHandler *SchemeHandler();

private:
  static QWebEngineProfile *MakeProfile(const QString &storageName, const QString &folder);
  static QString CheckSandbox(const QString &browserArguments);
};

} // namespace vantorel
