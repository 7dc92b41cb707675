#include "ide/editor/CodeEditorForm.h"

#include "shared/config/ProgramConfig.h"

#include <Qsci/qsciscintilla.h>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace vantorel;
using namespace vantorel::ide;

namespace {

QRgb FromScintilla(long bgr) { return qRgb(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF)); }

class CodeEditorFormTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(FDir.isValid());
    Config = std::make_unique<TProgramConfig>(FDir.filePath("General.xml"));
  }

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
    EXPECT_EQ(FromScintilla(Send(QsciScintillaBase::SCI_STYLEGETBACK, QsciScintillaBase::STYLE_LINENUMBER)), c.Paper);
    EXPECT_EQ(FromScintilla(Send(QsciScintillaBase::SCI_STYLEGETFORE, QsciScintillaBase::STYLE_LINENUMBER)),
              qRgb(0x80, 0x80, 0x80));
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
  editor.setCursorPosition(0, 9);
  QTest::keyClick(&editor, Qt::Key_Return);
  QTest::keyClicks(&editor, "second");
  EXPECT_EQ(editor.text(), "    first\n    second") << "the new line keeps the indentation";

  editor.setText("x");
  editor.setCursorPosition(0, 0);
  QTest::keyClick(&editor, Qt::Key_Tab);
  EXPECT_EQ(editor.text(), QString(editor.tabWidth(), ' ') + "x") << "a tab indents with spaces";
  QTest::keyClick(&editor, Qt::Key_Backspace);
  EXPECT_EQ(editor.text(), "x") << "backspace takes the whole indentation step";
}

} // namespace
