/*
 * Tests the code editor form's Scintilla settings: the theme colours, the font sizes and
 * line-number margin under each highlighter, which margins and edges show, and the indentation
 * keys. Each test gets a fresh form and a settings file in its own temporary folder. A test
 * changes Config and then calls LoadEditorConfig, so the form applies the new settings before the
 * editor is queried.
 */
#include "ide/editor/CodeEditorForm.h"
#include "ide/editor/HighlightersModule.h"

#include "shared/config/ProgramConfig.h"

#include <Qsci/qsciscintilla.h>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace vantorel;
using namespace vantorel::ide;

namespace {

// Scintilla packs colours as 0xBBGGRR, with red in the low byte. For example, 0x0000FF becomes
// qRgb(255, 0, 0).
QRgb FromScintilla(long bgr) { return qRgb(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF)); }

class CodeEditorFormTest : public ::testing::Test {
protected:
  // Config is created here, after Form was already built with the fixture. Members are destroyed
  // in reverse order: Form first, the temporary folder last.
  void SetUp() override {
    ASSERT_TRUE(FDir.isValid());
    Config = std::make_unique<TProgramConfig>(FDir.filePath("General.xml"));
  }

  // Sends a raw Scintilla message with only wParam to the form's editor, which is enough to read
  // style and caret values.
  long Send(unsigned int message, unsigned long wParam = 0) { return Form.Editor()->SendScintilla(message, wParam); }

  QTemporaryDir FDir;
  std::unique_ptr<TProgramConfig> Config;
  TCodeEditorForm Form;
};

TEST_F(CodeEditorFormTest, ThemeColoursTheTextAndTheGutter) {
  const struct {
    bool Dark;
    QRgb Paper, Text;
  } cases[] = {{false, qRgb(255, 255, 255), qRgb(0, 0, 0)}, {true, qRgb(0, 0, 0), qRgb(255, 255, 255)}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Dark ? "dark" : "light");
    Config->GUI.DarkTheme = c.Dark;
    Form.LoadEditorConfig();
    // Text without a highlighter is drawn in style 0.
    EXPECT_EQ(FromScintilla(Send(QsciScintillaBase::SCI_STYLEGETBACK, 0)), c.Paper);
    EXPECT_EQ(FromScintilla(Send(QsciScintillaBase::SCI_STYLEGETFORE, 0)), c.Text);
    EXPECT_EQ(FromScintilla(Send(QsciScintillaBase::SCI_STYLEGETBACK, QsciScintillaBase::STYLE_DEFAULT)), c.Paper);
    EXPECT_EQ(FromScintilla(Send(QsciScintillaBase::SCI_GETCARETFORE)), c.Text) << "the caret stays visible";
    // The line-number margin takes the theme's paper colour, with grey 0x808080 digits in both
    // themes.
    EXPECT_EQ(FromScintilla(Send(QsciScintillaBase::SCI_STYLEGETBACK, QsciScintillaBase::STYLE_LINENUMBER)), c.Paper);
    EXPECT_EQ(FromScintilla(Send(QsciScintillaBase::SCI_STYLEGETFORE, QsciScintillaBase::STYLE_LINENUMBER)),
              qRgb(0x80, 0x80, 0x80));
  }
}

// The text is 13 pixels and the line numbers 11 pixels high on the screen, as point sizes (the only size the
// editor library reads); every highlighter, light or dark, leaves the line numbers in the theme's colours, their
// font and their margin's width.
TEST_F(CodeEditorFormTest, HighlightersKeepTheSizesAndTheLineNumbersOfTheTheme) {
  THighlightersModule highlighters;
  QsciScintilla &editor = *Form.Editor();
  // SCI_STYLEGETSIZEFRACTIONAL gives points times 100, turned into pixels at the editor's vertical
  // DPI. At 96 DPI, 13 pixels is 9.75 points, returned as 975, and 975 / 100 * 96 / 72 = 13.
  const auto pixels = [&](int style) {
    return Send(QsciScintillaBase::SCI_STYLEGETSIZEFRACTIONAL, style) / 100.0 * editor.logicalDpiY() / 72;
  };
  for (const bool dark : {false, true}) {
    Config->GUI.DarkTheme = dark;
    Form.LoadEditorConfig();
    // The margin width set by the theme alone is kept, so every highlighter can be compared
    // against it.
    const int width = editor.marginWidth(0);
    const QRgb paper = dark ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
    for (int language = 0; language < THighlightersModule::LanguageCount; ++language) {
      SCOPED_TRACE(std::string(dark ? "dark, " : "light, ") + "language " + std::to_string(language));
      Form.SetHighlighter(highlighters.Highlighter(THighlighterLanguage(language), dark));
      EXPECT_NEAR(pixels(0), 13, 0.1);
      EXPECT_NEAR(pixels(QsciScintillaBase::STYLE_LINENUMBER), 11, 0.1);
      EXPECT_EQ(FromScintilla(Send(QsciScintillaBase::SCI_STYLEGETBACK, QsciScintillaBase::STYLE_LINENUMBER)), paper);
      EXPECT_EQ(FromScintilla(Send(QsciScintillaBase::SCI_STYLEGETFORE, QsciScintillaBase::STYLE_LINENUMBER)),
                qRgb(0x80, 0x80, 0x80));
      EXPECT_EQ(editor.marginWidth(0), width);
      EXPECT_GE(width, 5 * 5) << "five digits of 11 pixels fit";
    }
  }
}

TEST_F(CodeEditorFormTest, ShowsLineNumbersWithoutRightEdgeOrFolding) {
  Form.LoadEditorConfig();
  QsciScintilla &editor = *Form.Editor();
  EXPECT_TRUE(editor.marginLineNumbers(0));
  EXPECT_GT(editor.marginWidth(0), 0);
  EXPECT_EQ(editor.edgeMode(), QsciScintilla::EdgeNone);
  EXPECT_EQ(editor.folding(), QsciScintilla::NoFoldStyle);
}

TEST_F(CodeEditorFormTest, KeysIndentWithSpacesAndKeepTheIndentation) {
  Form.LoadEditorConfig();
  QsciScintilla &editor = *Form.Editor();
  editor.setText("    first");
  // Column 9 is the end of "    first", four spaces and five letters. Return therefore splits
  // nothing, and the new line takes the four-space indentation.
  editor.setCursorPosition(0, 9);
  QTest::keyClick(&editor, Qt::Key_Return);
  QTest::keyClicks(&editor, "second");
  EXPECT_EQ(editor.text(), "    first\n    second") << "the new line keeps the indentation";

  editor.setText("x");
  editor.setCursorPosition(0, 0);
  // Tab at the start of the line must insert tabWidth spaces, and a single Backspace must then
  // remove all of them.
  QTest::keyClick(&editor, Qt::Key_Tab);
  EXPECT_EQ(editor.text(), QString(editor.tabWidth(), ' ') + "x") << "a tab indents with spaces";
  QTest::keyClick(&editor, Qt::Key_Backspace);
  EXPECT_EQ(editor.text(), "x") << "backspace takes the whole indentation step";
}

} // namespace
