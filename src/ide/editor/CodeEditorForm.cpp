#include "ide/editor/CodeEditorForm.h"

#include "ide/editor/CodeFonts.h"
#include "shared/config/ProgramConfig.h"

#include <Qsci/qsciscintilla.h>
#include <QGuiApplication>
#include <QPalette>
#include <QVBoxLayout>

namespace vantorel::ide {

namespace {

constexpr int LineNumberMargin = 0;
constexpr int SymbolMargin = 1;
const QColor Gray(0x808080);

} // namespace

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
  FEditor->setMarginsFont(GutterFont());
  FEditor->setMarginWidth(LineNumberMargin, QStringLiteral("00000"));
  FEditor->setMarginWidth(SymbolMargin, 0);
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
  ApplyTheme(ProgramConfig != nullptr && ProgramConfig->GUI.DarkTheme);
}

void TCodeEditorForm::ApplyTheme(bool dark) {
  const QColor background(dark ? Qt::black : Qt::white);
  const QColor text(dark ? Qt::white : Qt::black);
  FEditor->setPaper(background);
  FEditor->setColor(text);
  FEditor->setCaretForegroundColor(text);
  FEditor->setMarginsBackgroundColor(background);
  FEditor->setMarginsForegroundColor(Gray);
}

} // namespace vantorel::ide
