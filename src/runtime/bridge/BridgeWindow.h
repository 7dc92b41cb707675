#pragma once

#include "ui/FormBorder.h"

#include <QString>

class QMenuBar;

namespace vantorel {

enum class TBridgeWindowState { Normal, Minimized, Maximized };

struct TBridgeWindowBounds {
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
  bool operator==(const TBridgeWindowBounds &) const = default;
};

// The app's window as the window, app and main-menu operations change it.
class IBridgeWindow {
public:
  virtual ~IBridgeWindow() = default;

  virtual bool StaysOnTop() const = 0;
  virtual void SetStaysOnTop(bool onTop) = 0;
  // A window the page hid to the tray counts as minimized.
  virtual TBridgeWindowState State() const = 0;
  virtual void SetState(TBridgeWindowState state) = 0;
  // Shown and brought to the front, also out of the tray.
  virtual void ShowAndBringToFront() = 0;
  // Hidden; the app then lives in the tray.
  virtual void HideToTray() = 0;
  // Whether the window is hidden in the tray.
  virtual bool InTray() const = 0;
  virtual QString Title() const = 0;
  virtual void SetTitle(const QString &title) = 0;
  // Position of the frame, size of the client area, in pixels.
  virtual TBridgeWindowBounds Bounds() const = 0;
  virtual void SetBounds(const TBridgeWindowBounds &bounds) = 0;
  virtual TFormBorderStyle Border() const = 0;
  virtual void SetBorder(TFormBorderStyle style) = 0;
  // Makes menuBar the window's menu bar; the window takes it over.
  virtual void SetMenuBar(QMenuBar *menuBar) = 0;
};

} // namespace vantorel
