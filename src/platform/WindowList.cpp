/*
 * Lists top-level window captions. With no GUI application the list is empty. When the X11 query
 * answers, its list is returned; otherwise this process's own windows are listed through
 * QGuiApplication.
 */
#include "platform/WindowList.h"
#include "platform/WindowList_p.h"

#include <QGuiApplication>
#include <QWindow>

namespace vantorel::platform {

namespace {

QStringList OwnWindowCaptions() {
  QStringList captions;
  for (const QWindow *window : QGuiApplication::topLevelWindows())
    captions << window->title();
  return captions;
}

} // namespace

QStringList TopLevelWindowCaptions() {
  // The command-line compiler has no windows at all.
  if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
    return {};
  if (auto captions = X11TopLevelWindowCaptions())
    return *captions;
  return OwnWindowCaptions();
}

} // namespace vantorel::platform
