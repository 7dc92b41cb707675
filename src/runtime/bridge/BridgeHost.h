#pragma once

#include "runtime/host/AppFiles.h"
#include "runtime/host/BrowserFormInterface.h"

#include <QString>

namespace vantorel {

class TAppIni;

// What the operations see of their bridge, read at call time: the host fills it in after creating the bridge.
class IBridgeHost {
public:
  virtual ~IBridgeHost() = default;

  // nullptr while there is none or once it is gone.
  virtual IBrowserForm *BrowserForm() const = 0;
  // The open app archive and its settings: nullptr outside a compiled app.
  virtual const IAppFiles *AppArchive() const = 0;
  virtual const TAppIni *AppSettings() const = 0;

  // The folder app-relative paths start from (ends in "/"); empty without a browser form.
  QString AppDirPath() const;
  // A path of the page: absolute ones as they are, others below the app's folder.
  QString ResolvePath(const QString &path) const;
};

} // namespace vantorel
