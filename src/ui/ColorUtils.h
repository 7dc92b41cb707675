#pragma once

#include <cstdint>

class QColor;
class QPalette;

namespace vantorel {

// Colour values as the app settings store them (32 bits, written as a signed number).
class TColorUtils {
public:
  TColorUtils() = delete;

  // A value with the high bit set names a system colour by its low byte (-16777190, hexadecimal FF00001A, is the
  // hot-track colour), taken from the role of Palette that plays that part; an index no system colour has gives
  // black. Any other value is 00BBGGRR.
  static QColor ColorToQColor(std::int32_t Value, const QPalette &Palette);
};

} // namespace vantorel
