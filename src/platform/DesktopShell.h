#pragma once

#include "platform/Replaceable.h"

#include <QString>

namespace vantorel::platform {

// The desktop's own handlers: what opens documents and addresses, and the file manager.
class TDesktopShell : public TReplaceable<TDesktopShell> {
public:
  virtual ~TDesktopShell() = default;

  // Opens a document, folder or address with the user's preferred program. True when handed over.
  virtual bool Open(const QString &Target) = 0;

  // Shows the folder of an absolute file path with that file selected. True when the file manager took it.
  virtual bool ShowItem(const QString &FilePath) = 0;

  static TDesktopShell &System();
};

} // namespace vantorel::platform
