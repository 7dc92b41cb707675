/*
 * Declares a busy-animation widget that paints one of three indicator types, in black or white. A
 * QBasicTimer delivers timerEvent calls, and FFrame holds the current animation step. Painting is
 * split between a dots routine and a segment routine that takes a count and an inner radius.
 */
#pragma once

#include <QBasicTimer>
#include <QWidget>

namespace vantorel {

enum class TActivityIndicatorColor { aicBlack, aicWhite };
enum class TActivityIndicatorType { aitMomentumDots, aitRotatingSector, aitSectorRing };

// A 64-pixel animation that says "busy" while nothing else on screen moves.
class TActivityIndicator : public QWidget {
public:
  explicit TActivityIndicator(QWidget *Parent = nullptr);

  TActivityIndicatorColor IndicatorColor() const { return FIndicatorColor; }
  void SetIndicatorColor(TActivityIndicatorColor Value);
  TActivityIndicatorType IndicatorType() const { return FIndicatorType; }
  void SetIndicatorType(TActivityIndicatorType Value);

protected:
  void paintEvent(QPaintEvent *Event) override;
  void showEvent(QShowEvent *Event) override;
  void hideEvent(QHideEvent *Event) override;
  void timerEvent(QTimerEvent *Event) override;

private:
  void PaintDots(QPainter &Painter) const;
  void PaintSegments(QPainter &Painter, int Count, double InnerRadius) const;

  // Until the setters are called, the widget shows white momentum dots.
  TActivityIndicatorColor FIndicatorColor = TActivityIndicatorColor::aicWhite;
  TActivityIndicatorType FIndicatorType = TActivityIndicatorType::aitMomentumDots;
  QBasicTimer FTimer;
  int FFrame = 0;
};

} // namespace vantorel
