/*
 * Shows a fixed 80-pixel borderless square with rounded corners, centred on the primary screen,
 * with an activity indicator near its top-left corner. The constructor builds the shape, layout,
 * cursor and default colours. The three setters turn integer settings into the window's background
 * palette and the indicator's colour and type. Every close request is ignored.
 */
#include "runtime/ui/EdgeInstallerForm.h"

#include "ui/ActivityIndicator.h"
#include "ui/ColorUtils.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPainterPath>
#include <QRegion>
#include <QScreen>
#include <QVBoxLayout>

namespace vantorel::runtime {

namespace {

constexpr int FormSize = 80;
// The form's starting background colour, handed to SetFormColor like any colour from the app
// settings.
constexpr std::int32_t HotTrackColor = -16777190;

// The square with corners rounded by 2 pixels.
QRegion RoundedSquare() {
  QPainterPath path;
  // The path is 81 pixels square, one more than the form, so its rounded outline reaches the
  // widget's right and bottom edge; the widget clips anything beyond.
  path.addRoundedRect(QRectF(0, 0, FormSize + 1, FormSize + 1), 2, 2);
  return QRegion(path.toFillPolygon().toPolygon());
}

} // namespace

TEdgeInstallerForm::TEdgeInstallerForm()
    : TForm<QWidget>(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint),
      FActivityIndicator(new TActivityIndicator(this)) {
  // A fixed size keeps the layout from growing or shrinking the square around the indicator.
  setFixedSize(FormSize, FormSize);
  setCursor(Qt::BusyCursor);
  setAutoFillBackground(true);
  setMask(RoundedSquare());
  // The indicator at its place in the description; the square keeps its size, the indicator its own.
  auto *layout = new QVBoxLayout(this);
  // Left 9 and top 8, nothing on the right or bottom: with top-left alignment the indicator's
  // position is set only by these two margins.
  layout->setContentsMargins(9, 8, 0, 0);
  layout->addWidget(FActivityIndicator, 0, Qt::AlignLeft | Qt::AlignTop);
  FActivityIndicator->setCursor(Qt::BusyCursor);
  SetFormColor(HotTrackColor);
  // When there is no primary screen, the form stays where Qt first places it.
  if (const QScreen *screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
}

void TEdgeInstallerForm::SetFormColor(std::int32_t Value) {
  QPalette palette = this->palette();
  // The application palette goes along so a colour value naming a system colour can be resolved to
  // a real colour.
  palette.setColor(QPalette::Window, TColorUtils::ColorToQColor(Value, QApplication::palette()));
  setPalette(palette);
}

void TEdgeInstallerForm::SetIndicatorColor(int Value) {
  // Only 0 gives black; every other value, negative ones included, gives white.
  FActivityIndicator->SetIndicatorColor(Value == 0 ? TActivityIndicatorColor::aicBlack
                                                   : TActivityIndicatorColor::aicWhite);
}

void TEdgeInstallerForm::SetIndicatorType(int Value) {
  // Only 1 and 2 pick another type; 0 and every value outside the range fall to momentum dots.
  switch (Value) {
  case 1: FActivityIndicator->SetIndicatorType(TActivityIndicatorType::aitRotatingSector); break;
  case 2: FActivityIndicator->SetIndicatorType(TActivityIndicatorType::aitSectorRing); break;
  default: FActivityIndicator->SetIndicatorType(TActivityIndicatorType::aitMomentumDots); break;
  }
}

// Alt+F4 and the like do nothing: the splash lasts as long as the install.
void TEdgeInstallerForm::closeEvent(QCloseEvent *Event) { Event->ignore(); }

} // namespace vantorel::runtime
