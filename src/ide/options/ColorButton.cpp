/*
 * A push button whose icon is a 16-pixel swatch of its stored colour value. Clicking opens the
 * colour dialog, and a valid choice is packed into the value; SetValue repaints and emits
 * ValueChanged only when the value really changes.
 */
#include "ide/options/ColorButton.h"

#include "ui/ColorUtils.h"

#include <QColorDialog>
#include <QPainter>
#include <QPixmap>

namespace vantorel::ide {

TColorButton::TColorButton(const QString &caption, QWidget *parent) : QPushButton(caption, parent) {
  connect(this, &QPushButton::clicked, this, &TColorButton::ChooseColor);
  ShowColor();
}

void TColorButton::SetValue(std::int32_t value) {
  if (value == FValue)
    return;
  FValue = value;
  ShowColor();
  emit ValueChanged();
}

QColor TColorButton::Color() const { return TColorUtils::ColorToQColor(FValue, palette()); }

// Stored as 00BBGGRR.
void TColorButton::ChooseColor() {
  const QColor chosen = QColorDialog::getColor(Color(), this);
  // A cancelled dialog returns an invalid colour, so the stored value stays as it was.
  if (chosen.isValid())
    SetValue(std::int32_t(chosen.red() | chosen.green() << 8 | chosen.blue() << 16));
}

void TColorButton::ShowColor() {
  QPixmap swatch(16, 16);
  swatch.fill(Color());
  QPainter(&swatch).drawRect(0, 0, 15, 15);
  setIcon(swatch);
}

} // namespace vantorel::ide
