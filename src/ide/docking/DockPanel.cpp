#include "ide/docking/DockPanel.h"

#include <QScrollArea>
#include <QVBoxLayout>

namespace vantorel::ide {

// The scroll area only shows its bars when the panel is smaller than its pane; it takes no focus of its own, so the
// keys go where they went without it.
TDockPanel::TDockPanel(TDockPanelKind kind, QWidget *parent)
    : QWidget(parent), FKind(kind), FScrollArea(new QScrollArea(this)) {
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  FScrollArea->setFrameShape(QFrame::NoFrame);
  FScrollArea->setWidgetResizable(true);
  FScrollArea->setFocusPolicy(Qt::NoFocus);
  FScrollArea->viewport()->setFocusPolicy(Qt::NoFocus);
  layout->addWidget(FScrollArea);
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
  if (FContent) {
    FScrollArea->takeWidget();
    FContent->deleteLater();
  }
  FContent = content;
  if (content)
    FScrollArea->setWidget(content);
}

} // namespace vantorel::ide
