#pragma once

#include <QString>

namespace vantorel::ide {

// A path written by someone else, made safe to show inside a sentence of ours: it can neither hide its characters,
// nor break or reorder the text around it, nor push the rest off the screen.
class TShownPath {
public:
  TShownPath() = delete;

  // Longest path shown whole, in characters; a longer one keeps its start and its end.
  static constexpr qsizetype MaxLength = 90;

  // Control characters, line and paragraph separators and the marks that change the writing direction are shown
  // by their code ("<U+202E>"); the path is isolated from the text around it, and a long one is cut in the middle.
  static QString Of(const QString &path, qsizetype maxLength = MaxLength);
};

} // namespace vantorel::ide
