#include "ide/docking/DockPanel.h"

#include <QVBoxLayout>

namespace vantorel::ide {

TDockPanel::TDockPanel(TDockPanelKind kind, QWidget *parent) : QWidget(parent), FKind(kind) {
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
}

void TDockPanel::SetCaption(const QString &caption) {
  if (caption == FCaption)
    return;
  FCaption = caption;
  emit CaptionChanged();
}

void TDockPanel::SetImage(const QIcon &image) {
  FImage = image;
  emit CaptionChanged();
}

void TDockPanel::SetContent(QWidget *content) {
  if (FContent)
    FContent->deleteLater();
  FContent = content;
  if (content)
    layout()->addWidget(content);
}

} // namespace vantorel::ide
