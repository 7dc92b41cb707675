/*
 * Maps border styles to and from Qt window flags, and stops fixed styles from being resized. Apply
 * replaces only the flags in BorderFlags and then pins or unpins the size. Pinning saves the
 * minimum and maximum sizes as dynamic properties on the widget. Those properties mark the window
 * as pinned for Resize and UnpinSize. Of reads a style back from the flags, and each style that
 * Apply sets reads back as the same style.
 */
#include "ui/FormBorder.h"

#include <QSize>
#include <QVariant>
#include <QWidget>

namespace vantorel {

namespace {

constexpr const char *SavedMinimumSize = "vantorelBorderMinimumSize";
constexpr const char *SavedMaximumSize = "vantorelBorderMaximumSize";
// Apply clears these bits before it sets a style: the window type and both hints the styles use.
// Without this, a frameless or fixed hint left by the previous style would remain.
constexpr Qt::WindowFlags BorderFlags =
    Qt::WindowType_Mask | Qt::FramelessWindowHint | Qt::MSWindowsFixedSizeDialogHint;

Qt::WindowFlags FlagsOf(TFormBorderStyle style) {
  switch (style) {
  case TFormBorderStyle::bsNone: return Qt::Window | Qt::FramelessWindowHint;
  case TFormBorderStyle::bsSingle: return Qt::Window | Qt::MSWindowsFixedSizeDialogHint;
  case TFormBorderStyle::bsSizeable: return Qt::Window;
  case TFormBorderStyle::bsDialog: return Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint;
  case TFormBorderStyle::bsToolWindow: return Qt::Tool | Qt::MSWindowsFixedSizeDialogHint;
  case TFormBorderStyle::bsSizeToolWindow: return Qt::Tool;
  }
  // Reached only for a value outside the enumerators, which gets a plain sizeable window.
  return Qt::Window;
}

bool IsFixed(TFormBorderStyle style) { return FlagsOf(style).testFlag(Qt::MSWindowsFixedSizeDialogHint); }

// Window managers here take no "not resizable" flag, so a fixed style pins the size.
void PinSize(QWidget *form) {
  // The limits are saved only on the first pin. Pinning twice therefore keeps the original limits
  // instead of the already pinned size.
  if (!form->property(SavedMinimumSize).isValid()) {
    form->setProperty(SavedMinimumSize, form->minimumSize());
    form->setProperty(SavedMaximumSize, form->maximumSize());
  }
  // setFixedSize sets both minimum and maximum to the current size, so the user cannot drag it
  // larger or smaller.
  form->setFixedSize(form->size());
}

void UnpinSize(QWidget *form) {
  // With nothing saved the window was never pinned, so its current limits stay as they are.
  if (!form->property(SavedMinimumSize).isValid())
    return;
  form->setMinimumSize(form->property(SavedMinimumSize).toSize());
  form->setMaximumSize(form->property(SavedMaximumSize).toSize());
  // Invalid properties mark the window as unpinned again, so a later pin saves fresh limits.
  form->setProperty(SavedMinimumSize, QVariant());
  form->setProperty(SavedMaximumSize, QVariant());
}

} // namespace

TFormBorderStyle TFormBorder::Of(const QWidget *form) {
  const Qt::WindowFlags flags = form->windowFlags();
  const bool fixed = flags.testFlag(Qt::MSWindowsFixedSizeDialogHint);
  // Frameless takes priority over the window type, so a frameless tool window still reads as
  // bsNone.
  if (flags.testFlag(Qt::FramelessWindowHint))
    return TFormBorderStyle::bsNone;
  switch (form->windowType()) {
  case Qt::Tool: return fixed ? TFormBorderStyle::bsToolWindow : TFormBorderStyle::bsSizeToolWindow;
  case Qt::Dialog: return TFormBorderStyle::bsDialog;
  default: return fixed ? TFormBorderStyle::bsSingle : TFormBorderStyle::bsSizeable;
  }
}

void TFormBorder::Apply(QWidget *form, TFormBorderStyle style) {
  // setWindowFlags hides the widget, so its visibility is taken before the flags change.
  const bool visible = form->isVisible();
  form->setWindowFlags((form->windowFlags() & ~BorderFlags) | FlagsOf(style));
  if (IsFixed(style))
    PinSize(form);
  else
    UnpinSize(form);
  if (visible)
    form->show();
}

void TFormBorder::Resize(QWidget *form, const QSize &size) {
  if (!form->property(SavedMinimumSize).isValid()) {
    form->resize(size);
    return;
  }
  // Pinned: the limits the window had before its style was fixed still hold.
  form->setFixedSize(
      size.expandedTo(form->property(SavedMinimumSize).toSize()).boundedTo(form->property(SavedMaximumSize).toSize()));
}

TFormBorderStyle TFormBorder::FromNumber(int number) {
  // Numbers 0 to 5 map straight to the enumerators. For example, -1 or 6 give bsSizeable.
  if (number < int(TFormBorderStyle::bsNone) || number > int(TFormBorderStyle::bsSizeToolWindow))
    return TFormBorderStyle::bsSizeable;
  return TFormBorderStyle(number);
}

} // namespace vantorel
