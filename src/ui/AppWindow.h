#pragma once

class QWidget;

namespace vantorel {

struct TAppSettings;

// Makes a window the app's window. One place, so that the IDE's window preview shows what the app will show:
// the position of the frame through move, the size of the client area through resize.
class TAppWindow {
public:
  TAppWindow() = delete;

  // Only the window settings are read: position, size, limits, style, border, state and order.
  static void Apply(QWidget &form, const TAppSettings &settings);
  static bool IsFullScreen(const TAppSettings &settings);

private:
  static void ApplyPosition(QWidget &form, const TAppSettings &settings);
};

} // namespace vantorel
