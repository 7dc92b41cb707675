#pragma once

#include "runtime/host/AppFiles.h"
#include "runtime/bridge/BridgeReply.h"
#include "runtime/host/BrowserFormInterface.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <tl/expected.hpp>

class QJsonObject;

namespace vantorel {

struct TAppSettings;

// What the operations see of their bridge, read at call time: the host fills it in after creating the bridge.
class IBridgeHost {
public:
  virtual ~IBridgeHost() = default;

  // nullptr while there is none or once it is gone.
  virtual IBrowserForm *BrowserForm() const = 0;
  // The open app archive and its settings: nullptr outside a compiled app.
  virtual const IAppFiles *AppArchive() const = 0;
  virtual const TAppSettings *AppSettings() const = 0;
  // The compiled app's command line after the program, as it was started; empty outside a compiled app.
  virtual const QStringList &Arguments() const = 0;

  // The folder app-relative paths start from (ends in "/"); empty without a browser form.
  QString AppDirPath() const;
  // A path of the page: absolute ones as they are, others below the app's folder.
  QString ResolvePath(const QString &path) const;
  // Absolute paths as they are; any other path below the folder.
  static QString AppRelativePath(const QString &appDirPath, const QString &path);
  // The call's path member, resolved: "Missing <name>" when it is empty, a refusal when it holds a control character.
  tl::expected<QString, TBridgeReply> ResolvePathMember(const QJsonObject &data, const QString &name) const;
  // The system ends a name at a NUL, so "a.txt\0.exe" would reach "a.txt": a path from a page that holds any control
  // character is refused whole. Nothing for a path that may be used.
  static std::optional<TBridgeReply> RefusePath(const QString &name, const QString &path);
};

} // namespace vantorel
