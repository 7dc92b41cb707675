#include "ide/editor/CodeFonts.h"

#include <QFont>

namespace vantorel::ide {

namespace {

// "Consolas" where it is installed; any fixed-width font of the system otherwise.
QFont Consolas(int pixelSize) {
  QFont font(QStringLiteral("Consolas"));
  font.setStyleHint(QFont::Monospace);
  font.setFixedPitch(true);
  font.setPixelSize(pixelSize);
  return font;
}

} // namespace

QFont CodeFont() { return Consolas(13); }

QFont GutterFont() { return Consolas(11); }

} // namespace vantorel::ide
