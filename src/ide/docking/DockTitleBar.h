#pragma once

#include <QWidget>

class QDockWidget;
class QIcon;
class QLabel;
class QToolButton;

namespace vantorel::ide {

class TDockPanel;

// The title bar of a tool panel: its image and caption, then its buttons: auto-hide (the pin), maximize, float and
// close. Its pictures are drawn in the bar's text colour, so they stand out in either theme.
class TDockTitleBar : public QWidget {
  Q_OBJECT

public:
  TDockTitleBar(TDockPanel &panel, QDockWidget &dock);

  // The pin's picture and hint say what a press does: auto-hide a docked panel, dock an auto-hidden one.
  void SetPinned(bool pinned);
  bool Pinned() const { return FPinned; }
  // The maximize button's picture and hint say what a press does: maximize, or give the arrangement back.
  void SetMaximized(bool maximized);
  QToolButton *PinButton() const { return FPin; }
  QToolButton *MaximizeButton() const { return FMaximize; }
  QToolButton *FloatButton() const { return FFloat; }
  QToolButton *CloseButton() const { return FClose; }
  // The maximize button's picture, for the documents' button too.
  static QIcon MaximizePicture(bool maximized, const QColor &colour);

signals:
  // The pin was pressed: pinned is the state asked for.
  void PinClicked(bool pinned);
  // The maximize button was pressed or the title double-clicked.
  void MaximizeClicked();
  void CloseClicked();

protected:
  void mouseDoubleClickEvent(QMouseEvent *event) override;
  void changeEvent(QEvent *event) override;

private:
  void ShowCaption();
  void ShowPictures();
  QToolButton *AddButton(const QString &hint);

  TDockPanel &FPanel;
  QLabel *FImage;
  QLabel *FCaption;
  QToolButton *FPin;
  QToolButton *FMaximize;
  QToolButton *FFloat;
  QToolButton *FClose;
  bool FPinned = false;
  bool FMaximized = false;
};

} // namespace vantorel::ide
