/*
 * Draws a fixed 64-pixel busy indicator in one of three styles and animates it with a timer that
 * runs only while the widget is shown. Each tick advances a frame counter and asks for a repaint.
 * paintEvent centres the painter and draws either five dots circling at a speed that eases in and
 * out, or a ring of segments where the lit one is opaque and the rest fade. Setting the colour or
 * the type repaints at once.
 */
#include "ui/ActivityIndicator.h"

#include <QPainter>
#include <QPainterPath>
#include <QTimerEvent>
#include <cmath>
#include <numbers>

namespace vantorel {

namespace {

constexpr int IndicatorSize = 64;
constexpr int FrameDelay = 50; // milliseconds
constexpr int DotCount = 5;
constexpr int DotFrames = 48; // one turn of a dot
constexpr int DotLag = 3;     // frames between two dots

// Slow at the start and end of a turn, fast in between: the dots gather and spread.
double Momentum(double Turn) { return Turn - std::sin(2 * std::numbers::pi * Turn) / (2 * std::numbers::pi); }

} // namespace

TActivityIndicator::TActivityIndicator(QWidget *Parent) : QWidget(Parent) {
  setFixedSize(IndicatorSize, IndicatorSize);
}

void TActivityIndicator::SetIndicatorColor(TActivityIndicatorColor Value) {
  FIndicatorColor = Value;
  update();
}

void TActivityIndicator::SetIndicatorType(TActivityIndicatorType Value) {
  FIndicatorType = Value;
  update();
}

void TActivityIndicator::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // Moving the origin to the centre lets the drawing code work in coordinates around 0,0.
  painter.translate(width() / 2.0, height() / 2.0);
  painter.setPen(Qt::NoPen);
  switch (FIndicatorType) {
  case TActivityIndicatorType::aitMomentumDots: PaintDots(painter); break;
  case TActivityIndicatorType::aitRotatingSector: PaintSegments(painter, 8, 0.35); break;
  case TActivityIndicatorType::aitSectorRing: PaintSegments(painter, 12, 0.7); break;
  }
}

void TActivityIndicator::PaintDots(QPainter &Painter) const {
  // The dot radius is 64/14 ≈ 4.57 and the path radius 32 − 4.57 − 1 ≈ 26.4, so each dot stays one
  // pixel inside the widget's edge.
  const double dotRadius = IndicatorSize / 14.0;
  const double radius = IndicatorSize / 2.0 - dotRadius - 1;
  // aicBlack gives black; every other value gives white.
  const QColor color = FIndicatorColor == TActivityIndicatorColor::aicBlack ? Qt::black : Qt::white;
  Painter.setBrush(color);
  for (int dot = 0; dot < DotCount; ++dot) {
    // The double modulo keeps the frame within 0..47 even when FFrame − dot·DotLag is negative in
    // the first frames: at FFrame 2, dot 1 gives (2 − 3) % 48 = −1, then (−1 + 48) % 48 = 47.
    const int frame = ((FFrame - dot * DotLag) % DotFrames + DotFrames) % DotFrames;
    // Momentum maps 0 to 0 and 1 to 1, so each dot still makes exactly one turn in 48 frames;
    // subtracting pi/2 starts the turn at the top.
    const double angle = 2 * std::numbers::pi * Momentum(double(frame) / DotFrames) - std::numbers::pi / 2;
    Painter.drawEllipse(QPointF(radius * std::cos(angle), radius * std::sin(angle)), dotRadius, dotRadius);
  }
}

// Count segments around the centre; the lit one moves on with every frame and the others fade behind it.
void TActivityIndicator::PaintSegments(QPainter &Painter, int Count, double InnerRadius) const {
  const double outer = IndicatorSize / 2.0 - 1;
  const double inner = outer * InnerRadius;
  const QRectF outerRect(-outer, -outer, 2 * outer, 2 * outer);
  const QRectF innerRect(-inner, -inner, 2 * inner, 2 * inner);
  const double step = 360.0 / Count;
  const double span = step * 0.75;
  QColor color = FIndicatorColor == TActivityIndicatorColor::aicBlack ? Qt::black : Qt::white;
  for (int segment = 0; segment < Count; ++segment) {
    // behind counts how many frames ago this segment was lit. With 8 segments the lit one gets
    // alpha 1.0, the next one behind it 1 − 0.8·1/8 = 0.9, and the faintest 1 − 0.8·7/8 = 0.3.
    const int behind = ((FFrame - segment) % Count + Count) % Count;
    color.setAlphaF(float(1.0 - 0.8 * behind / Count));
    // Qt arc angles run counter-clockwise from three o'clock, so 90 − segment·step puts segment 0
    // at the top and the next ones clockwise. Each segment covers three quarters of its step,
    // leaving a gap.
    const double start = 90 - segment * step;
    QPainterPath path;
    // The outline runs clockwise along the outer arc, then back along the inner arc the other way,
    // so closing it gives a ring sector.
    path.arcMoveTo(outerRect, start);
    path.arcTo(outerRect, start, -span);
    path.arcTo(innerRect, start - span, span);
    path.closeSubpath();
    Painter.fillPath(path, color);
  }
}

// The timer runs only between show and hide, so a hidden indicator gets no ticks. FFrame is kept,
// and the animation resumes where it stopped.
void TActivityIndicator::showEvent(QShowEvent *) { FTimer.start(FrameDelay, this); }

void TActivityIndicator::hideEvent(QHideEvent *) { FTimer.stop(); }

void TActivityIndicator::timerEvent(QTimerEvent *Event) {
  // Timers other than this widget's own are passed on to QWidget.
  if (Event->timerId() != FTimer.timerId())
    return QWidget::timerEvent(Event);
  ++FFrame;
  update();
}

} // namespace vantorel
