#include "runtime/browser/WebViewSurface.h"

#include <QQuickWidget>

namespace vantorel {

// Never shown, it never renders: it only tells the window what its web views will need.
void TWebViewSurface::Prepare(QWidget &window) {
  auto *surface = new QQuickWidget(&window);
  surface->setObjectName(QStringLiteral("WebViewSurface"));
  surface->hide();
}

} // namespace vantorel
