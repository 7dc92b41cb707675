#pragma once

class QWidget;

namespace vantorel {

// The web views draw into textures that their window composes through OpenGL. A window created without such a child
// has a plain surface, and the toolkit makes it anew, as another native window that has lost the keyboard focus and
// its place, when the first web view appears in it (their pages load after the window shows). A hidden child of the
// web views' own kind, added before the window is created, gives it that surface for its whole life.
class TWebViewSurface {
public:
  static void Prepare(QWidget &window);
};

} // namespace vantorel
