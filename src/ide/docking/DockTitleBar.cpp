#include "ide/docking/DockTitleBar.h"

#include "ide/docking/DockPanel.h"
#include "shared/i18n/I18nModule.h"

#include <QDockWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QToolButton>

namespace vantorel::ide {

namespace {

// A pin in the text colour: standing, it is pushed in (the panel stays docked); lying, it is pulled out (the panel
// hides at the window's edge).
QIcon PinPicture(bool standing, const QColor &colour) {
  QPixmap picture(16, 16);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.translate(8, 8);
  if (!standing)
    painter.rotate(90);
  painter.setPen(QPen(colour, 1.5));
  painter.drawLine(QPointF(0, 1), QPointF(0, 7));
  painter.drawLine(QPointF(-4.5, 1), QPointF(4.5, 1));
  painter.setBrush(colour);
  painter.drawRect(QRectF(-2.5, -7, 5, 8));
  return QIcon(picture);
}

} // namespace

TDockTitleBar::TDockTitleBar(TDockPanel &panel, QDockWidget &dock)
    : QWidget(&dock), FPanel(panel), FImage(new QLabel(this)), FCaption(new QLabel(this)) {
  auto *layout = new QHBoxLayout(this);
  layout->setContentsMargins(4, 2, 2, 2);
  layout->setSpacing(4);
  layout->addWidget(FImage);
  layout->addWidget(FCaption, 1);
  FPin = AddButton(QString(), QIcon()); // its picture and hint follow the panel's state
  FFloat = AddButton(TI18nModule::Tr(QStringLiteral("Float")), style()->standardIcon(QStyle::SP_TitleBarNormalButton));
  FClose = AddButton(TI18nModule::Tr(QStringLiteral("Close")), style()->standardIcon(QStyle::SP_TitleBarCloseButton));
  FFloat->setVisible(dock.features().testFlag(QDockWidget::DockWidgetFloatable));
  connect(FPin, &QToolButton::clicked, this, [this] { emit PinClicked(!FPinned); });
  connect(FFloat, &QToolButton::clicked, &dock, [&dock] { dock.setFloating(!dock.isFloating()); });
  connect(FClose, &QToolButton::clicked, this, &TDockTitleBar::CloseClicked);
  connect(&dock, &QDockWidget::featuresChanged, this, [this](QDockWidget::DockWidgetFeatures features) {
    FFloat->setVisible(features.testFlag(QDockWidget::DockWidgetFloatable));
  });
  connect(&panel, &TDockPanel::CaptionChanged, this, &TDockTitleBar::ShowCaption);
  ShowCaption();
  SetPinned(true);
}

QToolButton *TDockTitleBar::AddButton(const QString &hint, const QIcon &picture) {
  auto *button = new QToolButton(this);
  button->setAutoRaise(true);
  button->setToolTip(hint);
  button->setIcon(picture);
  layout()->addWidget(button);
  return button;
}

void TDockTitleBar::SetPinned(bool pinned) {
  FPinned = pinned;
  FPin->setIcon(PinPicture(!pinned, palette().color(QPalette::WindowText)));
  FPin->setToolTip(TI18nModule::Tr(pinned ? QStringLiteral("Auto hide") : QStringLiteral("Keep docked")));
}

void TDockTitleBar::ShowCaption() {
  FCaption->setText(FPanel.Caption());
  FImage->setPixmap(FPanel.Image().pixmap(16, 16));
}

} // namespace vantorel::ide
