#pragma once

#include <QWidget>

class QDockWidget;
class QIcon;
class QLabel;
class QToolButton;

namespace vantorel::ide {

class TDockPanel;

// The title bar of a tool panel: its image and caption, then its buttons: auto-hide (the pin), float and close.
class TDockTitleBar : public QWidget {
  Q_OBJECT

public:
  TDockTitleBar(TDockPanel &panel, QDockWidget &dock);

  // The pin's picture and hint say what a press does: auto-hide a docked panel, dock an auto-hidden one.
  void SetPinned(bool pinned);
  bool Pinned() const { return FPinned; }
  QToolButton *PinButton() const { return FPin; }
  QToolButton *FloatButton() const { return FFloat; }
  QToolButton *CloseButton() const { return FClose; }

signals:
  // The pin was pressed: pinned is the state asked for.
  void PinClicked(bool pinned);
  void CloseClicked();

private:
  void ShowCaption();
  QToolButton *AddButton(const QString &hint, const QIcon &picture);

  TDockPanel &FPanel;
  QLabel *FImage;
  QLabel *FCaption;
  QToolButton *FPin;
  QToolButton *FFloat;
  QToolButton *FClose;
  bool FPinned = false;
};

} // namespace vantorel::ide
