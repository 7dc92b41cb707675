#include "ui/ColorUtils.h"

#include <QColor>
#include <QPalette>
#include <array>
#include <optional>

namespace vantorel {

namespace {

struct TPaletteColor {
  QPalette::ColorGroup Group;
  QPalette::ColorRole Role;
};

constexpr TPaletteColor Active(QPalette::ColorRole Role) { return {QPalette::Active, Role}; }

// The system colours by index, each as the palette colour that plays its part.
constexpr std::array<std::optional<TPaletteColor>, 31> SystemColors = {{
    Active(QPalette::Midlight),                                   // scroll bar
    Active(QPalette::Dark),                                       // desktop
    Active(QPalette::Highlight),                                  // active caption
    TPaletteColor{QPalette::Inactive, QPalette::Highlight},       // inactive caption
    Active(QPalette::Window),                                     // menu
    Active(QPalette::Base),                                       // window
    Active(QPalette::Shadow),                                     // window frame
    Active(QPalette::WindowText),                                 // menu text
    Active(QPalette::Text),                                       // window text
    Active(QPalette::HighlightedText),                            // caption text
    Active(QPalette::Window),                                     // active border
    TPaletteColor{QPalette::Inactive, QPalette::Window},          // inactive border
    Active(QPalette::Dark),                                       // application workspace
    Active(QPalette::Highlight),                                  // highlight
    Active(QPalette::HighlightedText),                            // highlight text
    Active(QPalette::Button),                                     // button face
    Active(QPalette::Dark),                                       // button shadow
    TPaletteColor{QPalette::Disabled, QPalette::Text},            // grey text
    Active(QPalette::ButtonText),                                 // button text
    TPaletteColor{QPalette::Inactive, QPalette::HighlightedText}, // inactive caption text
    Active(QPalette::Light),                                      // button highlight
    Active(QPalette::Shadow),                                     // 3D dark shadow
    Active(QPalette::Midlight),                                   // 3D light
    Active(QPalette::ToolTipText),                                // info text
    Active(QPalette::ToolTipBase),                                // info background
    std::nullopt,                                                 // (no colour)
    Active(QPalette::Link),                                       // hot track
    Active(QPalette::Highlight),                                  // gradient active caption
    TPaletteColor{QPalette::Inactive, QPalette::Highlight},       // gradient inactive caption
    Active(QPalette::Highlight),                                  // menu highlight
    Active(QPalette::Window),                                     // menu bar
}};

} // namespace

QColor TColorUtils::ColorToQColor(std::int32_t Value, const QPalette &Palette) {
  const auto bits = std::uint32_t(Value);
  if (Value >= 0)
    return QColor(int(bits & 0xFF), int((bits >> 8) & 0xFF), int((bits >> 16) & 0xFF));
  const std::size_t index = bits & 0xFF;
  if (index >= SystemColors.size() || !SystemColors[index])
    return QColor(Qt::black);
  return Palette.color(SystemColors[index]->Group, SystemColors[index]->Role);
}

} // namespace vantorel
