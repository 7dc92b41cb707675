#pragma once

#include "ui/Form.h"

#include <QDialog>

namespace vantorel {
class TFormPosition;
}

namespace vantorel::ide {

// A dialog that takes its placement from the configuration when it first shows and writes it back when it
// closes, whichever way.
class TPlacedDialog : public TForm<QDialog> {
public:
  TPlacedDialog(TFormPosition &position, QWidget *parent, Qt::WindowFlags flags = {});

  void done(int result) override;

protected:
  void showEvent(QShowEvent *event) override;

private:
  TFormPosition &FPosition;
  bool FPlaced = false;
};

} // namespace vantorel::ide
