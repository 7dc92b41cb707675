/*
 * Widens a tool button so that, when set sideways, it lays out with its width and height swapped
 * and paints its face turned a quarter turn. The size hints and paintEvent both read FSideways, so
 * SetSideways asks for a new layout and a repaint together.
 */
#include "ide/docking/DockStripButton.h"

#include <QStyleOptionToolButton>
#include <QStylePainter>

namespace vantorel::ide {

TDockStripButton::TDockStripButton(QWidget *parent) : QToolButton(parent) {
  setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  setAutoRaise(true);
  setFocusPolicy(Qt::NoFocus);
}

void TDockStripButton::SetSideways(bool sideways) {
  // Unchanged state returns early, sparing the strip a needless relayout.
  if (sideways == FSideways)
    return;
  FSideways = sideways;
  updateGeometry();
  update();
}

QSize TDockStripButton::sizeHint() const {
  const QSize size = QToolButton::sizeHint();
  // A 90 x 22 hint becomes 22 x 90, so a strip at the side stays one button high wide.
  return FSideways ? size.transposed() : size;
}

QSize TDockStripButton::minimumSizeHint() const { return sizeHint(); }

// The style draws the button lying down; the painter turns it a quarter to the right.
void TDockStripButton::paintEvent(QPaintEvent *) {
  QStylePainter painter(this);
  QStyleOptionToolButton option;
  initStyleOption(&option);
  if (FSideways) {
    // Moving the origin to the top right corner before turning keeps the turned face inside the
    // widget; its rectangle takes the swapped size.
    painter.translate(width(), 0);
    painter.rotate(90);
    option.rect = QRect(0, 0, height(), width());
  }
  painter.drawComplexControl(QStyle::CC_ToolButton, option);
}

} // namespace vantorel::ide
