/*
 * Checks a widget tree for layout faults a user would see. LayoutFaults starts CheckContainer on
 * the form, which gathers the shown child widgets and reports each one that leaves the container's
 * rect, is smaller than Needed says or overlaps a later sibling. It then descends into the
 * children that HoldsControls accepts. Faults go into one list in tree order, and ResizeForWidth
 * sizes a form before such a check.
 */
#include "support/LayoutCheck.h"

#include <QApplication>
#include <QLayout>
#include <QWidget>

#include <algorithm>

namespace vantorel::test {

namespace {

QString Name(const QWidget &widget) {
  return widget.objectName().isEmpty() ? QString::fromLatin1(widget.metaObject()->className()) : widget.objectName();
}

QString Text(const QRect &r) {
  return QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// The least size the control's content needs at its width.
QSize Needed(const QWidget &control) {
  // An invalid hint of -1 is raised to 0, so a control without a hint never counts as cut.
  QSize needed = control.minimumSizeHint().expandedTo(QSize(0, 0));
  if (control.hasHeightForWidth())
    needed.setHeight(control.heightForWidth(control.width()));
  return needed;
}

// Controls hold their own insides; plain panels and widgets with layouts hold controls.
bool HoldsControls(const QWidget &widget) {
  // The exact QWidget type only: a subclass without a layout, a label say, is not descended into.
  return widget.layout() != nullptr || widget.metaObject() == &QWidget::staticMetaObject;
}

void CheckContainer(const QWidget &container, QStringList &faults) {
  QList<const QWidget *> controls;
  for (const QObject *child : container.children()) {
    const auto *control = qobject_cast<const QWidget *>(child);
    if (control && !control->isWindow() && control->isVisibleTo(&container))
      controls << control;
  }
  for (qsizetype i = 0; i < controls.size(); ++i) {
    const QWidget &control = *controls[i];
    const QRect place = control.geometry();
    if (!container.rect().contains(place))
      faults << QStringLiteral("%1 %2 lies outside %3 %4")
                    .arg(Name(control), Text(place), Name(container), Text(container.rect()));
    const QSize needed = Needed(control);
    if (place.width() < needed.width() || place.height() < needed.height())
      faults << QStringLiteral("%1 %2 is cut: it needs %3x%4")
                    .arg(Name(control), Text(place))
                    .arg(needed.width())
                    .arg(needed.height());
    // Each pair is compared once, starting after i, so an overlap is reported once.
    for (qsizetype j = i + 1; j < controls.size(); ++j)
      if (place.intersects(controls[j]->geometry()))
        faults << QStringLiteral("%1 %2 covers %3 %4")
                      .arg(Name(control), Text(place), Name(*controls[j]), Text(controls[j]->geometry()));
    if (HoldsControls(control))
      CheckContainer(control, faults);
  }
}

} // namespace

QStringList LayoutFaults(const QWidget &form) {
  QStringList faults;
  CheckContainer(form, faults);
  return faults;
}

void ResizeForWidth(QWidget &form, int width) {
  const QSize minimum = form.minimumSizeHint().expandedTo(form.minimumSize());
  // Without height-for-width the height is 0 and the minimum wins.
  const int height = form.hasHeightForWidth() ? form.heightForWidth(width) : 0;
  form.resize(width, std::max(minimum.height(), height));
  // Posted layout requests are handled now, so child geometries are current when the caller checks
  // them.
  QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

} // namespace vantorel::test
