#include "runtime/browser/BrowserHostWidget.h"

#include <QProgressBar>
#include <QVBoxLayout>
#include <QWebEngineView>

namespace vantorel {

TBrowserHostWidget::TBrowserHostWidget(QWidget *parent) : QWidget(parent) {
  setWindowFlag(Qt::FramelessWindowHint);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  FProgressBar = new QProgressBar(this);
  FProgressBar->setRange(0, 0);
  FProgressBar->setTextVisible(false);
  FProgressBar->setFixedHeight(4);
  layout->addStretch();
  layout->addWidget(FProgressBar);
}

QWebEngineView *TBrowserHostWidget::PlaceBrowserWindow(QWebEnginePage *page) {
  auto *window = new QWebEngineView(this);
  window->setPage(page);
  auto *layout = static_cast<QVBoxLayout *>(this->layout());
  delete layout->takeAt(0); // the stretch that held the place
  layout->insertWidget(0, window, 1);
  return window;
}

} // namespace vantorel
