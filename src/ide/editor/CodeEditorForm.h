#pragma once

#include "ui/Form.h"

#include <QWidget>

class QsciScintilla;

namespace vantorel::ide {

// A borderless form holding one code editor; the pane that hosts it sets the editor's highlighter and text.
class TCodeEditorForm : public TForm<QWidget> {
public:
  explicit TCodeEditorForm(QWidget *parent = nullptr);

  QsciScintilla *Editor() const { return FEditor; }

  // The editing behaviour of the IDE's editors and the colours of the current theme (light or dark).
  void LoadEditorConfig();

private:
  void ApplyTheme(bool dark);

  QsciScintilla *FEditor;
};

} // namespace vantorel::ide
