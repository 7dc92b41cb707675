#pragma once

#include "ui/Form.h"

#include <QDialog>
#include <QRect>
#include <optional>

class QLabel;
class QStatusBar;

namespace vantorel {
struct TAppSettings;
}

namespace vantorel::ide {

// An empty window standing in for the app's window, placed and sized the way the runtime will place the app's, so
// the developer can try a size and take it over. Its bounds are the runtime's quantities: the position of the
// outer frame and the size of the client area. Reading back anything else would shift the app by the frame on
// every round trip.
class TWindowTestForm : public TForm<QDialog> {
public:
  // window: the window settings to try (position, size, limits, style, border, order, state); appName for the
  // caption.
  TWindowTestForm(const QString &appName, const TAppSettings &window, QWidget *parent = nullptr);

  // Left and top of the frame, width and height of the client area. Left and top stay as given until the user
  // moves the window: where the system or the centring put it is not the developer's choice.
  QRect WindowBounds() const;

  QLabel *InfoTextLabel() const { return FInfoTextLabel; }
  QStatusBar *StatusBar() const { return FStatusBar; }

  // Shows the preview modally; the bounds to take over when it was saved, nothing when it was cancelled or the app
  // runs full screen (a full-screen window has no bounds of its own to keep).
  static std::optional<QRect> Preview(const QString &appName, const TAppSettings &window, QWidget *parent = nullptr);

protected:
  void showEvent(QShowEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void moveEvent(QMoveEvent *event) override;
  void changeEvent(QEvent *event) override;

private:
  void ApplyWindowSettings(const TAppSettings &window);
  void UpdateCurrentSize();

  QPoint FGivenPosition;
  QPoint FPlacedPosition;
  QLabel *FInfoTextLabel;
  QStatusBar *FStatusBar;
};

} // namespace vantorel::ide
