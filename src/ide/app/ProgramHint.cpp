/*
 * A frameless tooltip label replaces the toolkit's own hints once it is installed as an
 * application-wide event filter. On each ToolTip event it takes the widget's tooltip text, places
 * itself just below and to the right of the pointer within the screen, and starts a single-shot
 * timer that hides it. A Leave of the widget that owns the hint hides it, and so does any mouse
 * press, key press or wheel event.
 */
#include "ide/app/ProgramHint.h"

#include "shared/config/ProgramConfigParts.h"

#include <QApplication>
#include <QHelpEvent>
#include <QScreen>

namespace vantorel::ide {

TProgramHint::TProgramHint(const TGUIConfig &config)
    : QLabel(nullptr, Qt::ToolTip | Qt::FramelessWindowHint), FConfig(config) {
  setObjectName(QStringLiteral("ProgramHint"));
  setFont(QFont(QStringLiteral("Tahoma"), 9));
  setWordWrap(true);
  setContentsMargins(Padding, Padding, Padding, Padding);
  setForegroundRole(QPalette::ToolTipText);
  setBackgroundRole(QPalette::ToolTipBase);
  setAutoFillBackground(true);
  FHideTimer.setSingleShot(true);
  connect(&FHideTimer, &QTimer::timeout, this, &QWidget::hide);
}

void TProgramHint::Install() { qApp->installEventFilter(this); }

void TProgramHint::ActivateHint(const QPoint &globalPos, const QString &text) {
  setText(text);
  setMaximumWidth(MaxTextWidth + 2 * Padding);
  adjustSize();
  // The label is kept wholly on the screen's available area, e.g. with right edge 1919, a width of
  // 300 and x 1800, x becomes min(1800, 1619) = 1619.
  QPoint place = globalPos + QPoint(2, 16);
  if (const QScreen *screen = QGuiApplication::screenAt(globalPos)) {
    const QRect desktop = screen->availableGeometry();
    place.setX(std::max(desktop.left(), std::min(place.x(), desktop.right() - width())));
    place.setY(std::max(desktop.top(), std::min(place.y(), desktop.bottom() - height())));
  }
  move(place);
  show();
  raise();
  // The duration is in seconds and is at least one, so a setting of 0 still shows the hint for
  // 1000 ms.
  FHideTimer.start(std::max(1, FConfig.HintsDuration) * 1000);
}

bool TProgramHint::eventFilter(QObject *watched, QEvent *event) {
  switch (event->type()) {
  case QEvent::ToolTip: {
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget)
      return false;
    // Widgets that draw their own per-item hints (menus, views) go on through the toolkit when hints are on.
    const QString text = widget->toolTip();
    // With hints off, every tooltip event is swallowed here, so neither this label nor the toolkit
    // shows one.
    if (!FConfig.ShowHints)
      return true;
    if (text.isEmpty())
      return false;
    // FOwner turns null if the widget is destroyed, and then no Leave matches it.
    FOwner = widget;
    ActivateHint(static_cast<QHelpEvent *>(event)->globalPos(), text);
    return true;
  }
  case QEvent::Leave:
    if (watched == FOwner)
      hide();
    return false;
  case QEvent::MouseButtonPress:
  case QEvent::KeyPress:
  // These events still reach their targets.
  case QEvent::Wheel: hide(); return false;
  default: return false;
  }
}

} // namespace vantorel::ide
