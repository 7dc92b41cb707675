#pragma once

#include <QFont>
#include <QString>

namespace vantorel {

// A form's font as its description gives it: a family and a height in pixels. The font matcher would put any
// font in place of a family that is not installed; a missing family gives the desktop's own sans font instead, at
// the same height.
class TFormFont {
public:
  static QFont Of(const QString &family, int pixelHeight);
};

} // namespace vantorel
