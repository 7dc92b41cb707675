#pragma once

#include <QString>

#include <array>
#include <memory>

class QFileDialog;
class QsciLexer;

namespace vantorel::ide {

enum class THighlighterLanguage { JavaScript, HTML, CSS, JSON, XML, UnixShellScript, Batch, PHP };

// The IDE's syntax highlighters: for each language one for a light and one for a dark editor background.
// Editors only borrow them; the module lives as long as the main window.
class THighlightersModule {
public:
  THighlightersModule();
  ~THighlightersModule();
  THighlightersModule(const THighlightersModule &) = delete;
  THighlightersModule &operator=(const THighlightersModule &) = delete;

  static constexpr int LanguageCount = 8;

  QsciLexer *Highlighter(THighlighterLanguage Language, bool Dark) const;

  // True when the file's extension, lowered, occurs in the list of text-like extensions the IDE shows.
  static bool IsAcceptedFileExt(const QString &FilePath);

  // Leaves the dialog exactly one file type: the one of the highlighter's language ("TXT files" without a
  // highlighter, an empty one for a highlighter of another language).
  static void FillDialogFileTypesFromHighlighter(const QsciLexer *EditorHighlighter, QFileDialog &FileTypes);

private:
  struct TPair {
    std::unique_ptr<QsciLexer> Light;
    std::unique_ptr<QsciLexer> Dark;
  };
  std::array<TPair, LanguageCount> FHighlighters;
};

} // namespace vantorel::ide
