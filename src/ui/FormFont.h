#pragma once

#include <QFont>
#include <QString>

namespace vantorel {

// A form's or a control's font as its description gives it: a family and a height in pixels or a size in points.
// The font matcher would put any font in place of a family that is not installed; a missing family gives the
// desktop's own sans font instead, at the same size.
class TFormFont {
public:
  static QFont Of(const QString &family, int pixelHeight);
  static QFont OfPoints(const QString &family, int pointSize);

private:
  static QFont Family(const QString &family);
};

} // namespace vantorel
