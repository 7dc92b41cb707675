#pragma once

#include <QWidget>

class QDockWidget;
class QLabel;
class QToolButton;

namespace vantorel::ide {

class TDockPanel;

// The title bar of a tool panel: its image and caption, then its buttons: auto-hide (the pin), float and close.
class TDockTitleBar : public QWidget {
  Q_OBJECT

public:
  TDockTitleBar(TDockPanel &panel, QDockWidget &dock);

  // Shows the pin as the panel's state is: pushed in while the panel stays docked.
  void SetPinned(bool pinned);
  QToolButton *PinButton() const { return FPin; }
  QToolButton *FloatButton() const { return FFloat; }
  QToolButton *CloseButton() const { return FClose; }

signals:
  void PinClicked(bool pinned);
  void CloseClicked();

private:
  void ShowCaption();
  QToolButton *AddButton(const QString &hint, int standardIcon);

  TDockPanel &FPanel;
  QLabel *FImage;
  QLabel *FCaption;
  QToolButton *FPin;
  QToolButton *FFloat;
  QToolButton *FClose;
};

} // namespace vantorel::ide
