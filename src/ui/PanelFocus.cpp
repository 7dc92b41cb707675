/*
 * Moves the keyboard focus to a clicked panel, unless the focus is already the page or inside it.
 */
#include "ui/PanelFocus.h"

#include <QApplication>
#include <QWidget>

namespace vantorel {

void TPanelFocus::TakeOnClick(QWidget *panel, const QWidget *page) {
  const QWidget *focus = QApplication::focusWidget();
  if (panel && focus != page && !page->isAncestorOf(focus))
    panel->setFocus();
}

} // namespace vantorel
