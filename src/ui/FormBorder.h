#pragma once

class QSize;
class QWidget;

namespace vantorel {

// Border styles of a window, numbered as an app's "WindowBorder" setting stores them.
enum class TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWindow };

// Gives a top-level window a border style through its window flags. Fixed styles hold the window at its
// current size, so that the user cannot drag it; the size limits it had are kept on the window and come back with
// a sizeable style.
class TFormBorder {
public:
  TFormBorder() = delete;

  static TFormBorderStyle Of(const QWidget *form);
  // A visible window stays visible (the window system recreates its frame).
  static void Apply(QWidget *form, TFormBorderStyle style);
  // A new size for the window, within its size limits; under a fixed style the window is held at that size.
  static void Resize(QWidget *form, const QSize &size);
  // The style of a stored number; sizeable for a number out of range.
  static TFormBorderStyle FromNumber(int number);
};

} // namespace vantorel
