#pragma once

class QFont;

namespace vantorel::ide {

// The fonts of the code editors. A highlighter's styles carry a font of their own, which wins over the
// editor's, so the highlighters and the editor form take theirs from here.
QFont CodeFont();
QFont GutterFont();

} // namespace vantorel::ide
