/*
 * Builds fonts from a family name and a size in pixels or points. Family checks the installed
 * families without regard to case, and falls back to the system's general font. The caller then
 * replaces that font's size.
 */
#include "ui/FormFont.h"

#include <QFontDatabase>
#include <QStringList>

namespace vantorel {

QFont TFormFont::Of(const QString &family, int pixelHeight) {
  QFont font = Family(family);
  font.setPixelSize(pixelHeight);
  return font;
}

QFont TFormFont::OfPoints(const QString &family, int pointSize) {
  QFont font = Family(family);
  font.setPointSize(pointSize);
  return font;
}

QFont TFormFont::Family(const QString &family) {
  return QFontDatabase::families().contains(family, Qt::CaseInsensitive)
             ? QFont(family)
             : QFontDatabase::systemFont(QFontDatabase::GeneralFont);
}

} // namespace vantorel
