#pragma once

#include <QLabel>
#include <QPointer>
#include <QTimer>

namespace vantorel {
class TGUIConfig;
}

namespace vantorel::ide {

// The program's tooltip window: every hint of the application shows here, word-wrapped within 600 pixels with a
// margin of 10 pixels, for as long as the hint settings say; with hints switched off none shows. The settings are
// read at each hint, so a change applies to the next one.
class TProgramHint : public QLabel {
  Q_OBJECT

public:
  static constexpr int MaxTextWidth = 600;
  static constexpr int Padding = 10;

  // Watches the whole application once installed with Install().
  explicit TProgramHint(const TGUIConfig &config);
  void Install();

  void ActivateHint(const QPoint &globalPos, const QString &text);

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  const TGUIConfig &FConfig;
  QTimer FHideTimer;
  QPointer<QWidget> FOwner;
};

} // namespace vantorel::ide
