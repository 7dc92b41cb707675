#pragma once

#include <QPointer>
#include <QWidget>

class QProgressBar;
class QWebEnginePage;
class QWebEngineView;

namespace vantorel {

// What both browser forms are made of: a borderless widget with a thin busy bar along the bottom and, once the
// browser is created, the browser's window above it, whose input passes the form first.
class TBrowserHostWidget : public QWidget {
  Q_OBJECT

public:
  explicit TBrowserHostWidget(QWidget *parent);

protected:
  QProgressBar *ProgressBar() const { return FProgressBar; }
  // The browser's window showing the page, put in the place held for it.
  QWebEngineView *PlaceBrowserWindow(QWebEnginePage *page);

  // Every input event of the browser's window and its inner widgets; true keeps it from the page.
  virtual bool FilterBrowserInput(QEvent *) { return false; }
  // Ctrl with the wheel, and pinching: what zooms a page in this engine.
  static bool IsZoomEvent(const QEvent *event);
  // F12 and Ctrl+Shift+I.
  static bool IsDevToolsKey(const QEvent *event);
  // The page's developer tools in a window of their own, made on first use.
  void OpenDevTools(QWebEnginePage *page);
  // Before the page goes: the tools window holds a page that inspects it.
  void CloseDevTools();

  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void WatchInputOf(QObject *object);

  QProgressBar *FProgressBar = nullptr;
  QPointer<QWebEngineView> FDevTools;
};

} // namespace vantorel
