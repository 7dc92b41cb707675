#pragma once

namespace vantorel {

// The app's icon in the desktop's notification area.
class IBridgeTrayIcon {
public:
  virtual ~IBridgeTrayIcon() = default;
  // Shown, on a desktop that has a notification area.
  virtual bool Visible() const = 0;
  virtual void SetVisible(bool visible) = 0;
};

} // namespace vantorel
