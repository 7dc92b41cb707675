#pragma once

#include "platform/Replaceable.h"

#include <QString>

#include <functional>

class QObject;

namespace vantorel::platform {

// The desktop's own handlers: what opens documents and addresses, and the file manager.
class TDesktopShell : public TReplaceable<TDesktopShell> {
public:
  virtual ~TDesktopShell() = default;

  // Opens a document, folder or address with the user's preferred program. True when handed over.
  virtual bool Open(const QString &Target) = 0;

  // Opens like Open and tells Done afterwards whether the desktop opened it: an opener that fails (no program for
  // the file, no desktop to ask) counts as not opened. Done runs at most once, on the main thread, and not once
  // Context is gone. Unless overridden, Done gets the result of Open at once.
  virtual void OpenAndReport(const QString &Target, QObject *Context, std::function<void(bool Opened)> Done);

  // Shows the folder of an absolute file path with that file selected. True when the file manager took it.
  virtual bool ShowItem(const QString &FilePath) = 0;

  static TDesktopShell &System();
};

} // namespace vantorel::platform
