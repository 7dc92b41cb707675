/*
 * Accepts the ShortcutOverride query for a bare F1 while a page is selected, so the key reaches
 * the pane.
 */
#include "ide/options/OptionsHelpKey.h"

#include <QKeyEvent>

namespace vantorel::ide {

bool TOptionsHelpKey::Claimed(QEvent *event, bool pageSelected) {
  if (event->type() != QEvent::ShortcutOverride || !pageSelected)
    return false;
  const auto *key = static_cast<QKeyEvent *>(event);
  if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier)
    return false;
  event->accept();
  return true;
}

} // namespace vantorel::ide
