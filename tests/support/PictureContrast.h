#pragma once

#include <QColor>
#include <QImage>
#include <QRect>

namespace vantorel::test {

// The contrast ratio of two colours as accessibility guidelines measure it (1 to 21).
double Contrast(QColor a, QColor b);

// On a screenshot of a button (or any picture on its own background): the background, the colour most of the area
// has, against the picture's strongest pixel.
double PictureContrast(const QImage &shot, const QRect &area);

} // namespace vantorel::test
