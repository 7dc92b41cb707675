/*
 * Wraps one QsciScintilla editor in a borderless widget and keeps its line-number margin in the
 * gutter font and the theme's colours. The constructor sets the layout, margins and folding
 * colours once. LoadEditorConfig sets the editing behaviour, then the theme from the program
 * configuration. SetHighlighter and ApplyTheme both end in ApplyLineNumbers, because either can
 * leave the margin with another font or other colours.
 */
#include "ide/editor/CodeEditorForm.h"

#include "ide/editor/CodeFonts.h"
#include "shared/config/ProgramConfig.h"

#include <Qsci/qsciscintilla.h>
#include <QGuiApplication>
#include <QPalette>
#include <QVBoxLayout>

namespace vantorel::ide {

namespace {

// Margin 0 shows the line numbers; margin 1, the symbol margin, is kept at width 0 so it never
// shows.
constexpr int LineNumberMargin = 0;
constexpr int SymbolMargin = 1;
const QColor Gray(0x808080);

} // namespace

// FDark starts false, so until LoadEditorConfig runs, the margin is drawn in the light colours.
TCodeEditorForm::TCodeEditorForm(QWidget *parent) : TForm<QWidget>(parent), FEditor(new QsciScintilla(this)) {
  setWindowFlag(Qt::FramelessWindowHint);
  setWindowTitle(QStringLiteral("Code Editor"));
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(FEditor);

  FEditor->setObjectName(QStringLiteral("Editor"));
  FEditor->setFont(CodeFont());
  FEditor->setMarginType(LineNumberMargin, QsciScintilla::NumberMargin);
  FEditor->setMarginLineNumbers(LineNumberMargin, true);
  FEditor->setMarginWidth(SymbolMargin, 0);
  ApplyLineNumbers();
  FEditor->setEdgeMode(QsciScintilla::EdgeNone);
  FEditor->setFolding(QsciScintilla::NoFoldStyle);
  // How folding looks once a host turns it on.
  const QColor grayText = QGuiApplication::palette().color(QPalette::Disabled, QPalette::Text);
  FEditor->setFoldMarginColors(grayText, grayText);
  FEditor->setIndentationGuidesForegroundColor(Gray);
}

void TCodeEditorForm::LoadEditorConfig() {
  FEditor->setAutoIndent(true);
  FEditor->setIndentationsUseTabs(false);
  FEditor->setTabIndents(true);
  FEditor->setBackspaceUnindents(true);
  FEditor->setScrollWidth(1);
  FEditor->setScrollWidthTracking(true);
  FEditor->setWhitespaceVisibility(QsciScintilla::WsInvisible);
  FEditor->setEolVisibility(false);
  FEditor->setFolding(QsciScintilla::NoFoldStyle);
  // Without a program configuration the editor falls back to the light theme.
  ApplyTheme(ProgramConfig != nullptr && ProgramConfig->GUI.DarkTheme);
}

void TCodeEditorForm::SetHighlighter(QsciLexer *highlighter) {
  FEditor->setLexer(highlighter);
  ApplyLineNumbers();
}

// FDark is stored first because ApplyLineNumbers reads it to choose the margin background.
void TCodeEditorForm::ApplyTheme(bool dark) {
  FDark = dark;
  const QColor text(dark ? Qt::white : Qt::black);
  FEditor->setPaper(dark ? Qt::black : Qt::white);
  FEditor->setColor(text);
  FEditor->setCaretForegroundColor(text);
  ApplyLineNumbers();
}

// The margin's width follows its font, so both are set together.
void TCodeEditorForm::ApplyLineNumbers() {
  FEditor->setMarginsFont(GutterFont());
  // The width is measured on five digits, so line numbers up to 99999 fit without the margin
  // widening.
  FEditor->setMarginWidth(LineNumberMargin, QStringLiteral("00000"));
  FEditor->setMarginsBackgroundColor(FDark ? Qt::black : Qt::white);
  FEditor->setMarginsForegroundColor(Gray);
}

} // namespace vantorel::ide
