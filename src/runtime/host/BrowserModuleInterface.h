#pragma once

#include <QString>

class QWidget;

namespace vantorel {

class IBrowserForm;
class IDesignBrowserForm;

// What the web engine needs before the application object exists.
struct TWebEngineOptions {
  QString UserDataFolder;             // the profile's storage, ends in "/"
  QString AdditionalBrowserArguments; // handed to the engine's browser process
};

// The entry points of the browser-host module, resolved by name when the module is loaded at run time.
using TBrowserPrepareFunction = bool (*)(const TWebEngineOptions *options, QString *errorText);
using TBrowserCreateFormFunction = IBrowserForm *(*)(QWidget *parent);
using TBrowserCreateDesignFormFunction = IDesignBrowserForm *(*)(QWidget *parent);
using TBrowserPrepareWindowFunction = void (*)(QWidget *window);
inline constexpr const char *BrowserPrepareSymbol = "VantorelBrowserPrepare";
inline constexpr const char *BrowserCreateFormSymbol = "VantorelBrowserCreateForm";
inline constexpr const char *BrowserCreateDesignFormSymbol = "VantorelBrowserCreateDesignForm";
inline constexpr const char *BrowserPrepareWindowSymbol = "VantorelBrowserPrepareWindow";

} // namespace vantorel
