/*
 * Loads each action picture once and caches the resulting icon by name. The picture's alpha shape
 * is recoloured with palette colours for the normal, disabled and selected states. The disabled
 * colour starts as the palette's disabled text and is blended towards the active text in tenth
 * steps until its contrast with the window reaches 2.5. Luminance and contrast follow the WCAG
 * relative-luminance formulas.
 */
#include "ide/app/ActionImages.h"

#include "shared/core/ProgramPaths.h"

#include <QApplication>
#include <QFileInfo>
#include <QImage>
#include <QPalette>
#include <QPixmap>

#include <algorithm>
#include <cmath>

namespace vantorel::ide {

namespace {

// A disabled picture stays this distinct from the window behind it (contrast ratio).
constexpr double MinDisabledContrast = 2.5;

double Linear(double channel) {
  // Turns an sRGB channel in 0..1 into linear light; 0.5 gives about 0.214.
  return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double Luminance(const QColor &color) {
  return 0.2126 * Linear(color.redF()) + 0.7152 * Linear(color.greenF()) + 0.0722 * Linear(color.blueF());
}

double Contrast(const QColor &a, const QColor &b) {
  const auto [dark, light] = std::minmax({Luminance(a), Luminance(b)});
  // The 0.05 keeps the ratio finite: black against white gives 1.05 / 0.05 = 21, and equal colours
  // give 1.
  return (light + 0.05) / (dark + 0.05);
}

QColor Mix(const QColor &from, const QColor &to, double amount) {
  return QColor::fromRgbF(float(from.redF() + (to.redF() - from.redF()) * amount),
                          float(from.greenF() + (to.greenF() - from.greenF()) * amount),
                          float(from.blueF() + (to.blueF() - from.blueF()) * amount));
}

// The palette's disabled text, moved towards the text colour where it would fade into the window (as the
// desktop's light palette's does).
QColor DisabledColor(const QPalette &palette) {
  const QColor window = palette.color(QPalette::Window);
  const QColor disabled = palette.color(QPalette::Disabled, QPalette::WindowText);
  QColor color = disabled;
  // At most ten steps; step 10 is the active text colour itself, which is returned when no earlier
  // step reaches the contrast.
  for (int step = 1; step <= 10 && Contrast(color, window) < MinDisabledContrast; ++step)
    color = Mix(disabled, palette.color(QPalette::Active, QPalette::WindowText), step / 10.0);
  return color;
}

// The picture's shape (its alpha) filled with one colour.
QPixmap Colored(const QImage &shape, const QColor &color) {
  // Non-premultiplied ARGB32 lets each pixel's colour be replaced while its alpha is kept,
  // whatever format the file had.
  QImage image = shape.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y) {
    auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x)
      line[x] = qRgba(color.red(), color.green(), color.blue(), qAlpha(line[x]));
  }
  return QPixmap::fromImage(image);
}

QIcon ThemedImage(const QString &path) {
  const QImage shape(path);
  // An unreadable file gives an empty icon, which Image caches like a missing one.
  if (shape.isNull())
    return {};
  // Colours are those of the palette at the first request; the cache in Image keeps them
  // afterwards.
  const QPalette palette = QApplication::palette();
  QIcon icon;
  icon.addPixmap(Colored(shape, palette.color(QPalette::Active, QPalette::WindowText)), QIcon::Normal);
  icon.addPixmap(Colored(shape, DisabledColor(palette)), QIcon::Disabled);
  icon.addPixmap(Colored(shape, palette.color(QPalette::Active, QPalette::HighlightedText)), QIcon::Selected);
  return icon;
}

} // namespace

QIcon TActionImages::Image(const QString &name) {
  // Empty icons are cached too, so the disk is checked once per name.
  if (const auto found = FImages.constFind(name); found != FImages.cend())
    return *found;
  const QString path =
      TProgramPaths::GetProgramDirPath() + QStringLiteral("Images/Actions/") + name + QStringLiteral(".png");
  const QIcon image = QFileInfo(path).isFile() ? ThemedImage(path) : QIcon();
  FImages.insert(name, image);
  return image;
}

} // namespace vantorel::ide
