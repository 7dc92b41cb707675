/*
 * Computes the contrast ratio of two colours from their relative luminance and uses it to rate a
 * screenshot area: the most frequent pixel colour is the background, and the result is the largest
 * ratio of any colour to it.
 */
#include "support/PictureContrast.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace vantorel::test {

double Contrast(QColor a, QColor b) {
  const auto luminance = [](const QColor &color) {
    const auto linear = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(color.redF()) + 0.7152 * linear(color.greenF()) + 0.0722 * linear(color.blueF());
  };
  const auto [dark, light] = std::minmax({luminance(a), luminance(b)});
  // Black against white gives 1.05 / 0.05 = 21.
  return (light + 0.05) / (dark + 0.05);
}

double PictureContrast(const QImage &shot, const QRect &area) {
  QHash<QRgb, int> counts;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      ++counts[shot.pixel(x, y)];
  // An empty area gives 1.
  if (counts.isEmpty())
    return 1;
  const QRgb background = std::max_element(counts.cbegin(), counts.cend()).key();
  double strongest = 1;
  for (auto count = counts.cbegin(); count != counts.cend(); ++count)
    strongest = std::max(strongest, Contrast(QColor(count.key()), QColor(background)));
  return strongest;
}

} // namespace vantorel::test
