#include "platform/WindowList.h"

#include <QGuiApplication>
#include <QWindow>

namespace vantorel::platform {

QStringList TopLevelWindowCaptions() {
  QStringList captions;
  // The command-line compiler has no windows at all.
  if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
    return captions;
  for (const QWindow *window : QGuiApplication::topLevelWindows())
    captions << window->title();
  return captions;
}

} // namespace vantorel::platform
