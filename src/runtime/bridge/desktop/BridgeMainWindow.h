#pragma once

#include "runtime/bridge/BridgeWindow.h"

#include <QPointer>
#include <QWidget>

namespace vantorel {

// The window of a widget that its host may set or free at any time: without one, reads give
// neutral values and changes do nothing.
class TBridgeMainWindow : public IBridgeWindow {
public:
  explicit TBridgeMainWindow(const QPointer<QWidget> &form) : FForm(form) {}

  bool StaysOnTop() const override;
  void SetStaysOnTop(bool onTop) override;
  TBridgeWindowState State() const override;
  void SetState(TBridgeWindowState state) override;
  void ShowAndBringToFront() override;
  void HideToTray() override;
  bool InTray() const override;
  QString Title() const override;
  void SetTitle(const QString &title) override;
  TBridgeWindowBounds Bounds() const override;
  void SetBounds(const TBridgeWindowBounds &bounds) override;
  TFormBorderStyle Border() const override;
  void SetBorder(TFormBorderStyle style) override;
  void SetMenuBar(QMenuBar *menuBar) override;

private:
  void BringToFrontOnceShown();

  const QPointer<QWidget> &FForm;
  bool FInTray = false;
  QPointer<QObject> FPendingBringToFront;
};

} // namespace vantorel
