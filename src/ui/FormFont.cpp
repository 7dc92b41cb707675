#include "ui/FormFont.h"

#include <QFontDatabase>
#include <QStringList>

namespace vantorel {

QFont TFormFont::Of(const QString &family, int pixelHeight) {
  QFont font = QFontDatabase::families().contains(family, Qt::CaseInsensitive)
                   ? QFont(family)
                   : QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  font.setPixelSize(pixelHeight);
  return font;
}

} // namespace vantorel
