/*
 * Applies a stored position to a window and records the window's position back into it. The state
 * code is 0 for normal, 1 for minimized and 2 for maximized. A zero or negative size counts as
 * nothing stored.
 */
#include "ide/dialogs/FormPlacement.h"

#include "shared/config/ProgramConfigParts.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace vantorel::ide {

void TFormPlacement::Restore(QWidget &form, const TFormPosition &position) {
  if (position.Width <= 0 || position.Height <= 0)
    return;
  // A saved maximized state only maximizes the window; its saved bounds are not applied.
  if (position.State == 2) {
    form.setWindowState(Qt::WindowMaximized);
    return;
  }
  const QRect saved(position.Left, position.Top, position.Width, position.Height);
  // The bounds are clipped to the first screen whose free area they overlap. For example, 1800,100
  // at 400x300 on a 1920-wide screen becomes 120 wide.
  for (const QScreen *screen : QGuiApplication::screens())
    if (screen->availableGeometry().intersects(saved)) {
      form.setGeometry(saved.intersected(screen->availableGeometry()));
      return;
    }
}

void TFormPlacement::Save(const QWidget &form, TFormPosition &position) {
  // A maximized or minimized window records its normal bounds, so restoring a normal state gets a
  // usable size.
  const QRect bounds = form.isMaximized() || form.isMinimized() ? form.normalGeometry() : form.geometry();
  position.Top = bounds.top();
  position.Left = bounds.left();
  position.Width = bounds.width();
  position.Height = bounds.height();
  position.State = form.isMaximized() ? 2 : form.isMinimized() ? 1 : 0;
}

} // namespace vantorel::ide
