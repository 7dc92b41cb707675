/*
 * Checks the editor's syntax highlighter sets, one light and one dark per language, by loading
 * each lexer into a real QsciScintilla, colouring a sample text and reading back the style
 * Scintilla gives a chosen token. `ShowToken` is the shared probe: it turns Scintilla's packed
 * colours into opaque `QRgb` values, which the cases then compare with `Rgb` of the expected
 * colour. Further tests check the file-dialog filter each set supplies, and which file extensions
 * the module accepts.
 */
#include "ide/editor/HighlightersModule.h"

#include <Qsci/qscilexerpython.h>
#include <Qsci/qscilexerjson.h>
#include <Qsci/qsciscintilla.h>
#include <QFileDialog>
#include <QGuiApplication>
#include <QPalette>
#include <gtest/gtest.h>

using namespace vantorel::ide;
using Language = THighlighterLanguage;

namespace {

// Scintilla keeps colours as 0xBBGGRR.
QRgb FromScintilla(long bgr) { return qRgb(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF)); }

// Sets the alpha byte to 0xFF so an expected colour such as 0x0000FF compares equal to the opaque
// value `qRgb` builds in `FromScintilla`; e.g. 0x0000FF becomes 0xFF0000FF.
QRgb Rgb(QRgb rgb) { return rgb | 0xFF000000; }

// What an editor shows for the first character of a token: its colour, slant and background.
struct TShown {
  // Both colours come from `FromScintilla`, so they are opaque; `Paper` is the style's background.
  QRgb Colour, Paper;
  bool Italic;
};

// Builds a fresh editor for each call, so one probe's text and styling never carries into the
// next; the lexer is only borrowed and stays owned by the caller.
TShown ShowToken(QsciLexer *lexer, const char *text, const char *token) {
  QsciScintilla editor;
  editor.setLexer(lexer);
  editor.setText(QString::fromLatin1(text));
  // Styles the whole document at once (end -1), so the style read below is set even though the
  // editor was never shown or painted.
  editor.SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0L, -1L);
  // The text is read as Latin-1, one byte per character, so the token's byte offset in `text` is
  // also its position in the document.
  const long position = long(QByteArray(text).indexOf(token));
  EXPECT_GE(position, 0) << token;
  // Only the token's first character is probed; its style number indexes the foreground,
  // background and italic queries below.
  const long style = editor.SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, position);
  return {FromScintilla(editor.SendScintilla(QsciScintillaBase::SCI_STYLEGETFORE, style)),
          FromScintilla(editor.SendScintilla(QsciScintillaBase::SCI_STYLEGETBACK, style)),
          editor.SendScintilla(QsciScintillaBase::SCI_STYLEGETITALIC, style) != 0};
}

// Each row names a language, a light or dark set, the lexer's expected object name, a sample text
// and a token in it, with the colour and slant that token must get.
TEST(HighlightersModuleTest, EachSetColoursItsLanguageOnItsBackground) {
  const THighlightersModule module;
  // The light HTML comment is expected in the palette's disabled text colour, so this row follows
  // the desktop palette instead of a fixed value.
  const QRgb grayText = QGuiApplication::palette().color(QPalette::Disabled, QPalette::Text).rgb();
  const struct {
    Language Lang;
    bool Dark;
    const char *Name;
    const char *Text;
    const char *Token;
    QRgb Colour;
    bool Italic;
  } cases[] = {
      {Language::JavaScript, false, "SynJScriptSyn", "var x = 1; // note", "var", 0x0000FF, false},
      {Language::JavaScript, false, "SynJScriptSyn", "var x = 1; // note", "x =", 0x000080, false},
      {Language::JavaScript, false, "SynJScriptSyn", "var x = 1; // note", "// note", 0x808080, false},
      {Language::JavaScript, false, "SynJScriptSyn", "var x = 1; // note", "; //", 0x9B4E00, false},
      {Language::JavaScript, true, "DarkSynJScriptSyn", "var x = window.onclick;", "var", 0x9797FF, false},
      {Language::JavaScript, true, "DarkSynJScriptSyn", "var x = window.onclick;", "window", 0xB66CFF, false},
      {Language::JavaScript, true, "DarkSynJScriptSyn", "var x = window.onclick;", "onclick", 0xB0FFB0, false},
      {Language::JavaScript, true, "DarkSynJScriptSyn", "var s = 'text';", "'text'", 0xFFFF93, false},
      {Language::JavaScript, true, "DarkSynJScriptSyn", "var n = 42;", "42", 0xB3B300, false},
      {Language::HTML, false, "SynHTMLSyn", "<!-- note --><p class=\"a\">&amp;</p>", "<!--", grayText, true},
      {Language::HTML, false, "SynHTMLSyn", "<!-- note --><p class=\"a\">&amp;</p>", "class", 0x800000, false},
      {Language::HTML, true, "DarkSynHTMLSyn", "<!-- note --><p class=\"a\">&amp;</p>", "<!--", 0xD0D0D0, true},
      {Language::HTML, true, "DarkSynHTMLSyn", "<p>x</p><script>var s = 'a';</script>", "'a'", 0xFFFF93, false},
      {Language::CSS, false, "SynCssSyn", "/* note */ body { color: red; }", "/*", 0x808080, true},
      {Language::CSS, false, "SynCssSyn", "/* note */ body { color: red; }", "color", 0x0000FF, false},
      {Language::CSS, true, "DarkSynCssSyn", "/* note */ body { color: red; }", "body", 0xC8D2FF, false},
      {Language::JSON, false, "SynJSONSyn", "{\"a\": true}", "true", 0x000080, false},
      {Language::JSON, true, "DarkSynJSONSyn", "{\"a\": true, \"b\": 1, \"c\": \"v\"}", "\"a\"", 0xE6E6FF, false},
      {Language::JSON, true, "DarkSynJSONSyn", "{\"a\": true, \"b\": 1, \"c\": \"v\"}", "true", 0xF0F0FF, false},
      {Language::JSON, true, "DarkSynJSONSyn", "{\"a\": true, \"b\": 1, \"c\": \"v\"}", "1", 0xFFD7D7, false},
      {Language::JSON, true, "DarkSynJSONSyn", "{\"a\": true, \"b\": 1, \"c\": \"v\"}", ":", 0xD2FFD2, false},
      {Language::JSON, true, "DarkSynJSONSyn", "{\"a\": true, \"b\": 1, \"c\": \"v\"}", "\"v\"", 0xD9D9FF, false},
      {Language::XML, false, "SynXMLSyn", "<a b=\"c\"><!-- note --></a>", "<!--", 0x808080, true},
      {Language::XML, true, "DarkSynXMLSyn", "<a b=\"c\"><!-- note --></a>", "b=", 0xFFD7B4, false},
      {Language::PHP, false, "SynPHPSyn", "$x = \"s\"; // note", "$x", 0x800000, false},
      {Language::PHP, true, "DarkSynPHPSyn", "$x = \"s\"; // note", "$x", 0x008080, false},
      {Language::PHP, true, "DarkSynPHPSyn", "$x = \"s\"; // note", "// note", 0x808080, false},
      {Language::UnixShellScript, false, "SynUNIXShellScriptSyn", "# note\necho $HOME", "# note", 0x808080, true},
      {Language::UnixShellScript, true, "DarkSynUNIXShellScriptSyn", "# note\necho $HOME", "$HOME", 0xB0FFB0, false},
      {Language::Batch, false, "SynBatSyn", "rem note\n:start\necho %x%", ":start", 0xFF00FF, false},
      {Language::Batch, true, "DarkSynBatSyn", "rem note\n:start\necho %x%", "rem", 0xE0E0E0, false},
  };
  // Every row checks the background too, so a style that keeps its colour but loses the set's
  // paper still fails.
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.Name) + ": " + c.Token);
    // The module keeps ownership of the lexer it returns; the test only borrows it.
    QsciLexer *lexer = module.Highlighter(c.Lang, c.Dark);
    ASSERT_NE(lexer, nullptr);
    EXPECT_EQ(lexer->objectName(), c.Name);
    const TShown shown = ShowToken(lexer, c.Text, c.Token);
    EXPECT_EQ(shown.Colour, Rgb(c.Colour)) << std::hex << shown.Colour;
    EXPECT_EQ(shown.Italic, c.Italic);
    // Light sets must paint white paper and dark sets black paper under every probed token.
    EXPECT_EQ(shown.Paper, Rgb(c.Dark ? 0x000000 : 0xFFFFFF));
  }
}

// The light JSON set must leave the property colour at whatever a default `QsciLexerJSON` uses,
// while the dark set replaces it.
TEST(HighlightersModuleTest, LightJsonKeepsTheLexerColoursItDoesNotSet) {
  const THighlightersModule module;
  // A default-built lexer serves as the reference for colours the light set leaves alone.
  const QsciLexerJSON plain;
  const char *text = "{\"a\": 1}";
  EXPECT_EQ(ShowToken(module.Highlighter(Language::JSON, false), text, "\"a\"").Colour,
            plain.color(QsciLexerJSON::Property).rgb());
  EXPECT_EQ(ShowToken(module.Highlighter(Language::JSON, true), text, "\"a\"").Colour, Rgb(0xE6E6FF));
}

TEST(HighlightersModuleTest, DarkSetsLeaveNoTextInTheLexerDefaultColours) {
  // Text a dark set does not name must not stay black on black.
  const THighlightersModule module;
  const struct {
    Language Lang;
    const char *Text, *Token;
  } cases[] = {
      {Language::JSON, "{\"a\": @}", "@"},
      {Language::HTML, "<p>plain text</p>", "plain"},
      {Language::Batch, "echo plain", "plain"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Text);
    // Each sample holds text that the set's named styles do not cover; in the dark set it must
    // still come out white.
    EXPECT_EQ(ShowToken(module.Highlighter(c.Lang, true), c.Text, c.Token).Colour, Rgb(0xFFFFFF));
  }
}

// The module must replace whatever filters the dialog already holds with exactly one filter for
// the highlighter's language.
TEST(HighlightersModuleTest, DialogGetsExactlyTheFileTypeOfTheHighlighter) {
  const THighlightersModule module;
  // A lexer the module did not build stands for a language it has no filter for.
  const QsciLexerPython foreign;
  const struct {
    const char *Name;
    const QsciLexer *Highlighter;
    QString Filter;
  } cases[] = {
      {"light JavaScript", module.Highlighter(Language::JavaScript, false), "Javascript files (*.js)"},
      {"dark CSS", module.Highlighter(Language::CSS, true), "CSS files (*.css)"},
      {"dark HTML", module.Highlighter(Language::HTML, true), "HTML files (*.htm *.html)"},
      {"light JSON", module.Highlighter(Language::JSON, false), "JSON files (*.json)"},
      {"light PHP", module.Highlighter(Language::PHP, false), "PHP files (*.php)"},
      {"dark XML", module.Highlighter(Language::XML, true), "XML files (*.xml *.xsd *.xsl *.xslt *.dtd)"},
      {"light batch", module.Highlighter(Language::Batch, false), "Batch files (*.bat *.cmd)"},
      {"dark shell", module.Highlighter(Language::UnixShellScript, true), "Shell files (*.sh)"},
      {"none", nullptr, "TXT files (*.txt)"},
      {"another language", &foreign, ""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    QFileDialog dialog;
    // Two filters are set first so the check can see that the call replaces the list and does not
    // append to it.
    dialog.setNameFilters({"Images (*.png)", "All (*)"});
    THighlightersModule::FillDialogFileTypesFromHighlighter(c.Highlighter, dialog);
    // No highlighter gives the text-file filter; a foreign lexer is compared against a list
    // holding one empty string.
    EXPECT_EQ(dialog.nameFilters(), QStringList{c.Filter});
  }
}

// Extension checks: case does not matter (".HTML"), a dot in a folder name gives no extension, and
// only the last extension counts (".tar.gz" is rejected).
TEST(HighlightersModuleTest, AcceptedFileExtensions) {
  const struct {
    const char *Path;
    bool Accepted;
  } cases[] = {
      {"/work/site/index.HTML", true},
      {"/work/site/script.js", true},
      {"build.cmd", true},
      {"/work/site/notes.j", true}, // a part of ".js" is found as well
      {"/work/README", false},
      {"/work/my.site/README", false},
      {"/work/site/photo.png", false},
      {"/work/site/archive.tar.gz", false},
      {"/work/site/name.", false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Path);
    // A path that ends in a bare dot has an empty extension and must be rejected.
    EXPECT_EQ(THighlightersModule::IsAcceptedFileExt(c.Path), c.Accepted);
  }
}

} // namespace
