#include "ide/docking/DockTitleBar.h"

#include "ide/docking/DockPanel.h"
#include "shared/i18n/I18nModule.h"

#include <QDockWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <functional>

namespace vantorel::ide {

namespace {

// A 16 x 16 picture drawn by the function in the colour given, its origin in the middle.
QIcon Picture(const QColor &colour, const std::function<void(QPainter &)> &draw) {
  QPixmap picture(16, 16);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.translate(8, 8);
  painter.setPen(QPen(colour, 1.5));
  draw(painter);
  return QIcon(picture);
}

// A pin: standing, it is pushed in (the panel stays docked); lying, it is pulled out (the panel hides at the
// window's edge).
void DrawPin(QPainter &painter, bool standing) {
  if (!standing)
    painter.rotate(90);
  painter.drawLine(QPointF(0, 1), QPointF(0, 7));
  painter.drawLine(QPointF(-4.5, 1), QPointF(4.5, 1));
  painter.setBrush(painter.pen().color());
  painter.drawRect(QRectF(-2.5, -7, 5, 8));
}

// A window with a thick title edge: one large window to maximize, two stacked to give the arrangement back.
void DrawWindow(QPainter &painter, const QRectF &bounds) {
  painter.drawRect(bounds);
  painter.drawLine(bounds.topLeft() + QPointF(0, 1.5), bounds.topRight() + QPointF(0, 1.5));
}

void DrawMaximize(QPainter &painter, bool maximized) {
  if (!maximized) {
    DrawWindow(painter, QRectF(-5.5, -5.5, 11, 11));
    return;
  }
  DrawWindow(painter, QRectF(-2.5, -5.5, 8, 8));
  // The front window hides the back one's lines behind it.
  painter.setCompositionMode(QPainter::CompositionMode_Clear);
  painter.fillRect(QRectF(-6.5, -3.5, 10, 10), Qt::transparent);
  painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  DrawWindow(painter, QRectF(-5.5, -2.5, 8, 8));
}

// A window lifted off, with an arrow pointing up and away.
void DrawFloat(QPainter &painter) {
  painter.drawRect(QRectF(-6, -1, 8, 7));
  painter.drawLine(QPointF(-1, 1), QPointF(6, -6));
  painter.drawLine(QPointF(1, -6), QPointF(6, -6));
  painter.drawLine(QPointF(6, -6), QPointF(6, -1));
}

void DrawClose(QPainter &painter) {
  painter.drawLine(QPointF(-4.5, -4.5), QPointF(4.5, 4.5));
  painter.drawLine(QPointF(-4.5, 4.5), QPointF(4.5, -4.5));
}

} // namespace

TDockTitleBar::TDockTitleBar(TDockPanel &panel, QDockWidget &dock)
    : QWidget(&dock), FPanel(panel), FImage(new QLabel(this)), FCaption(new QLabel(this)) {
  auto *layout = new QHBoxLayout(this);
  layout->setContentsMargins(4, 2, 2, 2);
  layout->setSpacing(4);
  layout->addWidget(FImage);
  layout->addWidget(FCaption, 1);
  FPin = AddButton(QString()); // its hint follows the panel's state
  FMaximize = AddButton(QString());
  FFloat = AddButton(TI18nModule::Tr(QStringLiteral("Float")));
  FClose = AddButton(TI18nModule::Tr(QStringLiteral("Close")));
  FFloat->setVisible(dock.features().testFlag(QDockWidget::DockWidgetFloatable));
  connect(FPin, &QToolButton::clicked, this, [this] { emit PinClicked(!FPinned); });
  connect(FMaximize, &QToolButton::clicked, this, &TDockTitleBar::MaximizeClicked);
  connect(FFloat, &QToolButton::clicked, &dock, [&dock] { dock.setFloating(!dock.isFloating()); });
  connect(FClose, &QToolButton::clicked, this, &TDockTitleBar::CloseClicked);
  connect(&dock, &QDockWidget::featuresChanged, this, [this](QDockWidget::DockWidgetFeatures features) {
    FFloat->setVisible(features.testFlag(QDockWidget::DockWidgetFloatable));
  });
  connect(&panel, &TDockPanel::CaptionChanged, this, &TDockTitleBar::ShowCaption);
  ShowCaption();
  SetPinned(true);
  SetMaximized(false);
}

QToolButton *TDockTitleBar::AddButton(const QString &hint) {
  auto *button = new QToolButton(this);
  button->setAutoRaise(true);
  button->setToolTip(hint);
  layout()->addWidget(button);
  return button;
}

void TDockTitleBar::SetPinned(bool pinned) {
  FPinned = pinned;
  FPin->setToolTip(TI18nModule::Tr(pinned ? QStringLiteral("Auto hide") : QStringLiteral("Keep docked")));
  ShowPictures();
}

void TDockTitleBar::SetMaximized(bool maximized) {
  FMaximized = maximized;
  FMaximize->setToolTip(TI18nModule::Tr(maximized ? QStringLiteral("Restore") : QStringLiteral("Maximize")));
  ShowPictures();
}

QIcon TDockTitleBar::MaximizePicture(bool maximized, const QColor &colour) {
  return Picture(colour, [maximized](QPainter &painter) { DrawMaximize(painter, maximized); });
}

void TDockTitleBar::ShowPictures() {
  const QColor colour = palette().color(QPalette::WindowText);
  FPin->setIcon(Picture(colour, [this](QPainter &painter) { DrawPin(painter, !FPinned); }));
  FMaximize->setIcon(MaximizePicture(FMaximized, colour));
  FFloat->setIcon(Picture(colour, DrawFloat));
  FClose->setIcon(Picture(colour, DrawClose));
}

// A double click on the title maximizes the panel or gives the arrangement back, as the button does (the dock
// would float the panel instead).
void TDockTitleBar::mouseDoubleClickEvent(QMouseEvent *event) {
  if (event->button() != Qt::LeftButton)
    return QWidget::mouseDoubleClickEvent(event);
  event->accept();
  emit MaximizeClicked();
}

// The theme may change the palette after the bar is made.
void TDockTitleBar::changeEvent(QEvent *event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::PaletteChange)
    ShowPictures();
}

void TDockTitleBar::ShowCaption() {
  FCaption->setText(FPanel.Caption());
  FImage->setPixmap(FPanel.Image().pixmap(16, 16));
}

} // namespace vantorel::ide
