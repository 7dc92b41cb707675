#pragma once

#include <QWidget>

class QProgressBar;
class QWebEnginePage;
class QWebEngineView;

namespace vantorel {

// What both browser forms are made of: a borderless widget with a thin busy bar along the bottom and, once the
// browser is created, the browser's window above it.
class TBrowserHostWidget : public QWidget {
  Q_OBJECT

public:
  explicit TBrowserHostWidget(QWidget *parent);

protected:
  QProgressBar *ProgressBar() const { return FProgressBar; }
  // The browser's window showing the page, put in the place held for it.
  QWebEngineView *PlaceBrowserWindow(QWebEnginePage *page);

private:
  QProgressBar *FProgressBar = nullptr;
};

} // namespace vantorel
