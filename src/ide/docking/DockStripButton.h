#pragma once

#include <QToolButton>

namespace vantorel::ide {

// A button of an auto-hide strip: on a strip at the left or right edge it stands on its side, its caption read from
// top to bottom, so the strip stays as narrow as a button is high.
class TDockStripButton : public QToolButton {
  Q_OBJECT

public:
  explicit TDockStripButton(QWidget *parent = nullptr);

  void SetSideways(bool sideways);
  bool Sideways() const { return FSideways; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  bool FSideways = false;
};

} // namespace vantorel::ide
