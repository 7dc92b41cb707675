#pragma once

class QWidget;

namespace vantorel {

// What a click in a page shown in a panel does to the keyboard focus.
class TPanelFocus {
public:
  TPanelFocus() = delete;

  // The click tells the window which panel the user works in: the panel takes the focus. Where the click has put
  // the keys into the page already they stay there: taken to the panel, they would leave the field just clicked and
  // the page would not scroll.
  static void TakeOnClick(QWidget *panel, const QWidget *page);
};

} // namespace vantorel
