/*
 * Sets and restores the application's wait cursor by posting each change to the QGuiApplication
 * object, so it runs on that object's thread; without a GUI application, nothing happens.
 */
#include "shared/core/WaitCursor.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMetaObject>

namespace vantorel {

TWaitCursor::TWaitCursor() {
  OnApplicationThread([] { QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); });
}

TWaitCursor::~TWaitCursor() {
  OnApplicationThread([] { QGuiApplication::restoreOverrideCursor(); });
}

void TWaitCursor::OnApplicationThread(const std::function<void()> &change) {
  if (auto *application = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
    QMetaObject::invokeMethod(application, change);
}

} // namespace vantorel
