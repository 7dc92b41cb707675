#include "runtime/bridge/desktop/BridgeMainWindow.h"

#include <QLayout>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>
#include <QWindow>
#include <algorithm>

namespace vantorel {

namespace {

// Raises and activates a widget's window the first time it is exposed, then goes.
class TBringToFrontWhenExposed : public QObject {
public:
  TBringToFrontWhenExposed(QWindow *window, QWidget *form) : QObject(window), FWindow(window), FForm(form) {
    window->installEventFilter(this);
  }

  bool eventFilter(QObject *watched, QEvent *event) override {
    if (watched == FWindow && event->type() == QEvent::Expose && FWindow->isExposed() && FForm) {
      FForm->raise();
      FForm->activateWindow();
      deleteLater();
    }
    return false;
  }

private:
  QWindow *FWindow;
  QPointer<QWidget> FForm;
};

} // namespace

bool TBridgeMainWindow::StaysOnTop() const { return FForm && FForm->windowFlags().testFlag(Qt::WindowStaysOnTopHint); }

void TBridgeMainWindow::SetStaysOnTop(bool onTop) {
  if (!FForm || StaysOnTop() == onTop)
    return;
  const bool visible = FForm->isVisible();
  FForm->setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
  if (visible)
    FForm->show();
}

TBridgeWindowState TBridgeMainWindow::State() const {
  if (!FForm)
    return TBridgeWindowState::Normal;
  // Known here, not asked of the window manager, which tells nothing certain about a window it no longer shows.
  if (InTray())
    return TBridgeWindowState::Minimized;
  const Qt::WindowStates states = FForm->windowState();
  if (states.testFlag(Qt::WindowMinimized))
    return TBridgeWindowState::Minimized;
  if (states.testFlag(Qt::WindowMaximized))
    return TBridgeWindowState::Maximized;
  return TBridgeWindowState::Normal;
}

void TBridgeMainWindow::SetState(TBridgeWindowState state) {
  if (!FForm)
    return;
  switch (state) {
  case TBridgeWindowState::Normal: FForm->setWindowState(Qt::WindowNoState); break;
  case TBridgeWindowState::Minimized: FForm->setWindowState(Qt::WindowMinimized); break;
  case TBridgeWindowState::Maximized: FForm->setWindowState(Qt::WindowMaximized); break;
  }
}

void TBridgeMainWindow::ShowAndBringToFront() {
  if (!FForm)
    return;
  FInTray = false;
  // A window still marked minimized would come back iconified.
  if (FForm->isMinimized())
    FForm->setWindowState(FForm->windowState() & ~Qt::WindowMinimized);
  FForm->show();
  BringToFrontOnceShown();
}

void TBridgeMainWindow::BringToFrontOnceShown() {
  delete FPendingBringToFront.data();
  QWindow *window = FForm->windowHandle();
  if (!window || window->isExposed()) {
    FForm->raise();
    FForm->activateWindow();
    return;
  }
  // A window manager ignores raising a window that it has not mapped yet.
  FPendingBringToFront = new TBringToFrontWhenExposed(window, FForm);
}

void TBridgeMainWindow::HideToTray() {
  if (!FForm)
    return;
  FInTray = true;
  FForm->hide();
}

bool TBridgeMainWindow::InTray() const { return FForm && FInTray && !FForm->isVisible(); }

QString TBridgeMainWindow::Title() const { return FForm ? FForm->windowTitle() : QString(); }

void TBridgeMainWindow::SetTitle(const QString &title) {
  if (FForm)
    FForm->setWindowTitle(title);
}

TBridgeWindowBounds TBridgeMainWindow::Bounds() const {
  if (!FForm)
    return {};
  return {FForm->x(), FForm->y(), FForm->width(), FForm->height()};
}

void TBridgeMainWindow::SetBounds(const TBridgeWindowBounds &bounds) {
  if (!FForm)
    return;
  // No window grows past the desktop (a page's huge size would ask for a huge backing store); the window's
  // own size limits still apply. The position stays far enough from the integer limits that the toolkit's
  // edge arithmetic (left + width) cannot overflow.
  const QSize desktop = FForm->screen() ? FForm->screen()->virtualSize() : QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  constexpr int farOffDesktop = 1 << 20;
  FForm->move(std::clamp(bounds.Left, -farOffDesktop, farOffDesktop),
              std::clamp(bounds.Top, -farOffDesktop, farOffDesktop));
  TFormBorder::Resize(FForm, {std::min(bounds.Width, desktop.width()), std::min(bounds.Height, desktop.height())});
}

TFormBorderStyle TBridgeMainWindow::Border() const {
  return FForm ? TFormBorder::Of(FForm) : TFormBorderStyle::bsSizeable;
}

void TBridgeMainWindow::SetBorder(TFormBorderStyle style) {
  if (FForm)
    TFormBorder::Apply(FForm, style);
}

void TBridgeMainWindow::SetMenuBar(QMenuBar *menuBar) {
  if (!FForm || !menuBar)
    return;
  if (auto *mainWindow = qobject_cast<QMainWindow *>(FForm.data())) {
    if (mainWindow->menuWidget() != menuBar)
      mainWindow->setMenuBar(menuBar);
  } else if (QLayout *layout = FForm->layout()) {
    layout->setMenuBar(menuBar);
  } else {
    menuBar->setParent(FForm);
    menuBar->show();
  }
}

} // namespace vantorel
