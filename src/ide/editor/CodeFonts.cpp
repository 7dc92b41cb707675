#include "ide/editor/CodeFonts.h"

#include <QFont>
#include <QGuiApplication>
#include <QScreen>

namespace vantorel::ide {

namespace {

constexpr qreal PointsPerInch = 72;
constexpr qreal FallbackDotsPerInch = 96;

// The point size that draws text the given number of pixels high on the screen.
qreal PointSize(int pixelSize) {
  const QScreen *screen = QGuiApplication::primaryScreen();
  const qreal dpi = screen && screen->logicalDotsPerInchY() > 0 ? screen->logicalDotsPerInchY() : FallbackDotsPerInch;
  return pixelSize * PointsPerInch / dpi;
}

// "Consolas" where it is installed; any fixed-width font of the system otherwise. The editor library reads only a
// font's point size (a pixel size reaches it as -1 pt), so the pixel height is given as the points it takes on the
// screen; the toolkit's scaling then enlarges points and pixels alike.
QFont Consolas(int pixelSize) {
  QFont font(QStringLiteral("Consolas"));
  font.setStyleHint(QFont::Monospace);
  font.setFixedPitch(true);
  font.setPointSizeF(PointSize(pixelSize));
  return font;
}

} // namespace

QFont CodeFont() { return Consolas(13); }

QFont GutterFont() { return Consolas(11); }

} // namespace vantorel::ide
