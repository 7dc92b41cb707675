/*
 * Restores the dialog's placement only on its first showing, so a dialog hidden and shown again
 * keeps its place, and saves it on every close.
 */
#include "ide/dialogs/PlacedDialog.h"

#include "ide/dialogs/FormPlacement.h"

namespace vantorel::ide {

TPlacedDialog::TPlacedDialog(TFormPosition &position, QWidget *parent, Qt::WindowFlags flags)
    : TForm<QDialog>(parent, flags), FPosition(position) {
  SetRoundedCorners(DefaultRoundedCorners);
}

void TPlacedDialog::showEvent(QShowEvent *event) {
  if (!FPlaced) {
    FPlaced = true;
    TFormPlacement::Restore(*this, FPosition);
  }
  TForm<QDialog>::showEvent(event);
}

void TPlacedDialog::done(int result) {
  // Saved before the base call, which hides the dialog.
  TFormPlacement::Save(*this, FPosition);
  TForm<QDialog>::done(result);
}

} // namespace vantorel::ide
