#pragma once

#include "ui/Form.h"

#include <QWidget>

class QsciLexer;
class QsciScintilla;

namespace vantorel::ide {

// A borderless form holding one code editor; the pane that hosts it sets the editor's highlighter and text.
class TCodeEditorForm : public TForm<QWidget> {
public:
  explicit TCodeEditorForm(QWidget *parent = nullptr);

  QsciScintilla *Editor() const { return FEditor; }

  // The editing behaviour of the IDE's editors and the colours of the current theme (light or dark).
  void LoadEditorConfig();
  // Colours the code with the highlighter (none: plain text). The editor library gives the line numbers the
  // toolkit's colours and font with every highlighter; they get the theme's back.
  void SetHighlighter(QsciLexer *highlighter);

private:
  void ApplyTheme(bool dark);
  void ApplyLineNumbers();

  QsciScintilla *FEditor;
  bool FDark = false;
};

} // namespace vantorel::ide
