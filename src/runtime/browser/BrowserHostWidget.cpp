/*
 * Lays out each browser form as a placeholder stretch above a 4-pixel busy bar, then swaps the
 * stretch for the browser's view once a page exists. The view and every widget inside it,
 * including ones added later, get this widget as event filter, so each of their events passes
 * FilterBrowserInput first. The developer tools view is made lazily and removed by CloseDevTools.
 */
#include "runtime/browser/BrowserHostWidget.h"

#include <QChildEvent>
#include <QKeyEvent>
#include <QNativeGestureEvent>
#include <QProgressBar>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QWheelEvent>

namespace vantorel {

TBrowserHostWidget::TBrowserHostWidget(QWidget *parent) : QWidget(parent) {
  setWindowFlag(Qt::FramelessWindowHint);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  FProgressBar = new QProgressBar(this);
  // An empty range makes the bar an endless busy indicator rather than a percentage.
  FProgressBar->setRange(0, 0);
  FProgressBar->setTextVisible(false);
  FProgressBar->setFixedHeight(4);
  // Index 0 must still be this stretch when PlaceBrowserWindow runs, since it deletes item 0
  // unseen.
  layout->addStretch();
  layout->addWidget(FProgressBar);
}

QWebEngineView *TBrowserHostWidget::PlaceBrowserWindow(QWebEnginePage *page) {
  auto *window = new QWebEngineView(this);
  window->setPage(page);
  auto *layout = static_cast<QVBoxLayout *>(this->layout());
  delete layout->takeAt(0); // the stretch that held the place
  // Stretch factor 1 gives the view all the height the bar leaves.
  layout->insertWidget(0, window, 1);
  WatchInputOf(window);
  return window;
}

// The engine takes its input through widgets it makes inside the window, also later.
void TBrowserHostWidget::WatchInputOf(QObject *object) {
  object->installEventFilter(this);
  for (QObject *child : object->children())
    if (child->isWidgetType())
      WatchInputOf(child);
}

bool TBrowserHostWidget::eventFilter(QObject *watched, QEvent *event) {
  // Watching ChildAdded picks up the inner widgets the engine creates after the view was placed.
  if (event->type() == QEvent::ChildAdded) {
    QObject *child = static_cast<QChildEvent *>(event)->child();
    if (child->isWidgetType())
      WatchInputOf(child);
  }
  // True swallows the event before the watched widget sees it.
  if (FilterBrowserInput(event))
    return true;
  return QWidget::eventFilter(watched, event);
}

bool TBrowserHostWidget::IsZoomEvent(const QEvent *event) {
  if (event->type() == QEvent::Wheel)
    return static_cast<const QWheelEvent *>(event)->modifiers().testFlag(Qt::ControlModifier);
  if (event->type() == QEvent::NativeGesture) {
    const Qt::NativeGestureType gesture = static_cast<const QNativeGestureEvent *>(event)->gestureType();
    return gesture == Qt::ZoomNativeGesture || gesture == Qt::SmartZoomNativeGesture;
  }
  return false;
}

bool TBrowserHostWidget::IsDevToolsKey(const QEvent *event) {
  if (event->type() != QEvent::KeyPress)
    return false;
  const QKeyCombination key = static_cast<const QKeyEvent *>(event)->keyCombination();
  return key == QKeyCombination(Qt::Key_F12) ||
         key == QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_I);
}

void TBrowserHostWidget::OpenDevTools(QWebEnginePage *page) {
  if (!FDevTools) {
    FDevTools = new QWebEngineView;
    // Closing deletes the view; the QPointer then reads null, so the next OpenDevTools builds a
    // fresh one.
    FDevTools->setAttribute(Qt::WA_DeleteOnClose);
    auto *tools = new QWebEnginePage(page->profile(), FDevTools);
    FDevTools->setPage(tools);
    page->setDevToolsPage(tools);
    FDevTools->resize(800, 600);
  }
  FDevTools->show();
  FDevTools->raise();
}

// Deleting a null QPointer's data is a no-op when the tools were never opened or already closed.
void TBrowserHostWidget::CloseDevTools() { delete FDevTools.data(); }

} // namespace vantorel
