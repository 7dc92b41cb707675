#pragma once

#include <QString>
#include <QStringList>
#include <tl/expected.hpp>

class QLabel;
class QPalette;

namespace vantorel {

// The visual styles of the programs. Their names are stored values (an app's "Theme", the bridge's themes
// calls); "Windows" is the desktop's own look, every other name is the Fusion style with a palette of ours.
// Class methods only; the active name lives on the application object.
class TStylesUtils {
public:
  TStylesUtils() = delete;

  // Draws a sample window of the named style, captioned with its name, over the whole label. "Windows" has no
  // style data of ours and gives the error "Not available "Windows" preview."; an unknown name gives its own.
  static tl::expected<void, QString> DrawThemePreview(const QString &ThemeName, QLabel *targetImage);

  // Draws the sample window in the desktop's own look ("Windows"), which has no style data to draw from: the look
  // the program had before its first switch to a style of ours.
  static void DrawSystemLookPreview(QLabel *targetImage);

  // The name of the active style; "Windows" while the desktop's look is on.
  static QString GetActiveTheme();

  // Every available style name: "Windows" first, then the styles of ours; Sorted sorts them without regard to case.
  static QStringList GetAvailables(bool Sorted);

  // Activates the named style (names are matched without regard to case); an unknown name changes nothing and,
  // with ShowError, shows an error message. Needs the widget application: without one nothing changes.
  static void TrySetStyle(const QString &ThemeName, bool ShowError);

  // The palette of a style of ours; a default palette for "Windows" and unknown names.
  static QPalette GetStylePalette(const QString &ThemeName);
};

} // namespace vantorel
