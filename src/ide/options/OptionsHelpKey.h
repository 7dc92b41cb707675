#pragma once

class QEvent;

namespace vantorel::ide {

// F1 in an options pane opens the help at the page shown. The pane claims the key before the main window's own F1
// (the help index) takes it: that would hide the pane, and the pane would never see the key's release.
class TOptionsHelpKey {
public:
  TOptionsHelpKey() = delete;

  // For the pane's event(): true when the event was the window asking whether the pane wants F1, and it does.
  static bool Claimed(QEvent *event, bool pageSelected);
};

} // namespace vantorel::ide
