/*
 * Builds every syntax highlighter of the IDE once, one light and one dark, and owns them for the
 * module's lifetime. Each language row in Languages names its lexer factory, its token-class table
 * and its file type. CreateHighlighter applies the code font, the paper, and each class's colour
 * and slant to a fresh lexer. LanguageOf maps a lexer back to its row by the lexer's language()
 * text, which the file-dialog filter uses. Editors get borrowed pointers from Highlighter.
 */
#include "ide/editor/HighlightersModule.h"

#include "ide/editor/CodeFonts.h"
#include "shared/i18n/I18nModule.h"

#include <Qsci/qscilexerbash.h>
#include <Qsci/qscilexerbatch.h>
#include <Qsci/qscilexercss.h>
#include <Qsci/qscilexerhtml.h>
#include <Qsci/qscilexerjavascript.h>
#include <Qsci/qscilexerjson.h>
#include <Qsci/qscilexerxml.h>
#include <QFileDialog>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QPalette>

#include <vector>

namespace vantorel::ide {

namespace {

// JavaScript with two more word lists: the built-in objects and functions, and the event handler names.
class TJavaScriptLexer : public QsciLexerJavaScript {
public:
  // Word sets are numbered from 1; only sets 2 and 4 get these lists, and every other set is
  // answered by the base lexer.
  const char *keywords(int set) const override {
    if (set == NonReservedKeywordSet)
      return "arguments Array async await Boolean console Date decodeURI decodeURIComponent document encodeURI "
             "encodeURIComponent Error eval false Function get Infinity isFinite isNaN JSON let Map Math NaN null "
             "Number Object of parseFloat parseInt Promise RegExp set Set String Symbol true undefined window yield";
    if (set == EventKeywordSet)
      return "onabort onblur onchange onclick oncontextmenu ondblclick onerror onfocus oninput onkeydown onkeypress "
             "onkeyup onload onmousedown onmousemove onmouseout onmouseover onmouseup onreset onresize onscroll "
             "onselect onsubmit onunload";
    return QsciLexerJavaScript::keywords(set);
  }

  // The word lists the lexer styles as KeywordSet2 and GlobalClass.
  static constexpr int NonReservedKeywordSet = 2;
  static constexpr int EventKeywordSet = 4;
};

// The HTML lexer reading the whole text as PHP code.
class TPhpLexer : public QsciLexerHTML {
public:
  // Selecting the PHP script lexer makes the whole text lex as PHP. The distinct language() text
  // lets LanguageOf tell it apart from plain HTML.
  const char *lexer() const override { return "phpscript"; }
  const char *language() const override { return "PHP"; }
};

// Colours are plain RGB; these two stand for the system's grayed-text colour and for the lexer's own colour.
constexpr QRgb SystemGrayText = 0x01000000;
// Colour maps SystemGrayText to the palette's disabled text colour. For LexerDefault,
// CreateHighlighter makes no setColor call, so the style keeps whatever colour the lexer gives it.
constexpr QRgb LexerDefault = 0x02000000;

// A token class: the lexer styles it covers, its colour in the light and in the dark set, and its slant.
struct TTokenClass {
  // Every style listed here gets the same colour and font; a style left out of all classes keeps
  // the settings applied to all styles.
  std::vector<int> Styles;
  QRgb Light;
  QRgb Dark;
  bool Italic = false;
};

// Token classes that a set leaves alone keep the lexer's own colour, which suits a white background; the
// dark sets first give every style their plain text colour.
constexpr QRgb LightPaper = 0xFFFFFF, DarkPaper = 0x000000, DarkText = 0xFFFFFF;

using Js = QsciLexerJavaScript;
// Each table lists a Light and a Dark RGB per class; the dark colours are meant for the black
// paper set in CreateHighlighter.
const std::vector<TTokenClass> JavaScriptClasses = {
    {{Js::Comment, Js::CommentLine, Js::CommentDoc, Js::CommentLineDoc, Js::CommentDocKeyword,
      Js::CommentDocKeywordError},
     0x808080,
     0xE0E0E0},
    {{Js::Identifier}, 0x000080, 0xFFFBF0},
    {{Js::Keyword}, 0x0000FF, 0x9797FF},
    {{Js::KeywordSet2}, 0x0000FF, 0xB66CFF},
    {{Js::GlobalClass}, 0x0000FF, 0xB0FFB0},
    {{Js::Number}, 0x800080, 0xB3B300},
    {{Js::DoubleQuotedString, Js::SingleQuotedString, Js::UnclosedString, Js::RawString, Js::Regex},
     0x008000,
     0xFFFF93},
    {{Js::Operator}, 0x9B4E00, 0xE3F0E3},
};

using Html = QsciLexerHTML;
const std::vector<TTokenClass> HtmlClasses = {
    {{Html::HTMLComment, Html::SGMLComment, Html::ASPXCComment, Html::JavaScriptComment, Html::JavaScriptCommentLine,
      Html::JavaScriptCommentDoc},
     SystemGrayText,
     0xD0D0D0,
     true},
    {{Html::Tag, Html::XMLTagEnd}, 0x000080, 0xC8D2FF},
    {{Html::UnknownTag}, 0xFF0000, 0xFFB4B4},
    {{Html::Attribute}, 0x800000, 0xFFD7B4},
    {{Html::UnknownAttribute}, 0x808000, 0xFFFFB4},
    {{Html::HTMLDoubleQuotedString, Html::HTMLSingleQuotedString, Html::HTMLValue, Html::HTMLNumber},
     0x0000FF,
     0xD2D2FF},
    {{Html::Entity}, 0x800080, 0xE6C8FF},
    {{Html::SGMLDefault, Html::SGMLCommand, Html::SGMLParameter, Html::SGMLDoubleQuotedString,
      Html::SGMLSingleQuotedString, Html::SGMLSpecial, Html::SGMLEntity, Html::SGMLBlockDefault},
     0x008080,
     0xB4FFFF},
    {{Html::OtherInTag}, 0x000080, 0xE3F0E3},
    // Scripts inside the page, as in a script file.
    {{Html::JavaScriptWord}, 0x000080, 0xFFFBF0},
    {{Html::JavaScriptKeyword}, 0x0000FF, 0x9797FF},
    {{Html::JavaScriptNumber}, 0x800080, 0xB3B300},
    {{Html::JavaScriptDoubleQuotedString, Html::JavaScriptSingleQuotedString, Html::JavaScriptUnclosedString,
      Html::JavaScriptRegex},
     0x008000,
     0xFFFF93},
    {{Html::JavaScriptSymbol}, 0x9B4E00, 0xE3F0E3},
};

using Css = QsciLexerCSS;
const std::vector<TTokenClass> CssClasses = {
    {{Css::Comment}, 0x808080, 0xE0E0E0, true},
    {{Css::Tag, Css::ClassSelector, Css::IDSelector, Css::PseudoClass, Css::UnknownPseudoClass, Css::PseudoElement,
      Css::ExtendedPseudoClass, Css::ExtendedPseudoElement, Css::Attribute},
     0x000080,
     0xC8D2FF},
    {{Css::CSS1Property, Css::CSS2Property, Css::CSS3Property, Css::ExtendedCSSProperty}, 0x0000FF, 0x9797FF},
    {{Css::UnknownProperty}, 0xFF0000, 0xFFB4B4},
    {{Css::Value}, 0x800000, 0xFFE0C0},
    {{Css::DoubleQuotedString, Css::SingleQuotedString}, 0x008000, 0xFFFF93},
    {{Css::Important, Css::AtRule, Css::MediaRule}, 0x800080, 0xE6C8FF},
    {{Css::Variable}, 0x808000, 0xFFFFB4},
    {{Css::Operator}, 0x008080, 0xE3F0E3},
};

using Json = QsciLexerJSON;
// In the light set, only keywords get a colour of their own; properties, numbers, operators and
// strings keep the JSON lexer's colours.
const std::vector<TTokenClass> JsonClasses = {
    {{Json::Keyword, Json::KeywordLD}, 0x000080, 0xF0F0FF},
    {{Json::Property}, LexerDefault, 0xE6E6FF},
    {{Json::Number}, LexerDefault, 0xFFD7D7},
    {{Json::Operator}, LexerDefault, 0xD2FFD2},
    {{Json::String, Json::UnclosedString}, LexerDefault, 0xD9D9FF},
};

using Xml = QsciLexerXML;
const std::vector<TTokenClass> XmlClasses = {
    {{Xml::HTMLComment, Xml::SGMLComment}, 0x808080, 0xE0E0E0, true},
    {{Xml::Tag, Xml::UnknownTag, Xml::XMLTagEnd}, 0x000080, 0xC8D2FF},
    {{Xml::Attribute, Xml::UnknownAttribute}, 0x800000, 0xFFD7B4},
    {{Xml::HTMLDoubleQuotedString, Xml::HTMLSingleQuotedString, Xml::HTMLValue, Xml::HTMLNumber}, 0x0000FF, 0xD2D2FF},
    {{Xml::Entity}, 0xFF0000, 0xFFC8C8},
    {{Xml::CDATA}, 0x808000, 0xFFFFB4},
    {{Xml::XMLStart, Xml::XMLEnd}, 0x800080, 0xE6C8FF},
    {{Xml::SGMLDefault, Xml::SGMLCommand, Xml::SGMLParameter, Xml::SGMLBlockDefault}, 0x008080, 0xB4FFFF},
    {{Xml::OtherInTag}, 0x008080, 0xE3F0E3},
};

using Bash = QsciLexerBash;
const std::vector<TTokenClass> ShellClasses = {
    {{Bash::Comment}, 0x808080, 0xE0E0E0, true},
    {{Bash::Identifier}, 0x000080, 0xFFFBF0},
    {{Bash::Keyword}, 0x0000FF, 0x9797FF},
    {{Bash::Number}, 0x800080, 0xB3B300},
    {{Bash::DoubleQuotedString, Bash::SingleQuotedString, Bash::Backticks, Bash::HereDocumentDelimiter,
      Bash::SingleQuotedHereDocument},
     0x008000,
     0xFFFF93},
    {{Bash::Scalar, Bash::ParameterExpansion}, 0x008080, 0xB0FFB0},
    {{Bash::Operator}, 0x800000, 0xE3F0E3},
    {{Bash::Error}, 0xFF0000, 0xFFB4B4},
};

using Bat = QsciLexerBatch;
const std::vector<TTokenClass> BatchClasses = {
    {{Bat::Comment}, 0x808080, 0xE0E0E0},         {{Bat::Keyword, Bat::HideCommandChar}, 0x0000FF, 0x9797FF},
    {{Bat::ExternalCommand}, 0x000080, 0xFFFBF0}, {{Bat::Label}, 0xFF00FF, 0xFFC8FF},
    {{Bat::Variable}, 0x008080, 0xB0FFB0},        {{Bat::Operator}, 0x800000, 0xE3F0E3},
};

// The dark PHP set keeps to the standard colours: gray, olive, teal, red, money green and sky blue.
const std::vector<TTokenClass> PhpClasses = {
    {{Html::PHPComment, Html::PHPCommentLine}, 0x808080, 0x808080},
    {{Html::PHPDefault}, 0x000000, 0xC0DCC0},
    {{Html::PHPKeyword}, 0x000080, 0xA6CAF0},
    {{Html::PHPNumber}, 0x800080, 0xFF0000},
    {{Html::PHPDoubleQuotedString, Html::PHPSingleQuotedString}, 0x0000FF, 0x808000},
    {{Html::PHPVariable, Html::PHPDoubleQuotedVariable}, 0x800000, 0x008080},
    {{Html::PHPOperator}, 0x008080, 0xC0DCC0},
};

// Everything the module knows of a language, in the order in which a highlighter's file type is looked up.
struct TLanguage {
  // The enumerator this row fills; the constructor uses it as the index into FHighlighters.
  THighlighterLanguage Language;
  // Compared with qstrcmp, so it must match the lexer's language() text exactly, letter case
  // included.
  const char *LexerLanguage; // what the lexer's language() says
  // The two names become the object names of the light and the dark highlighter.
  const char *LightName;
  const char *DarkName;
  QsciLexer *(*Create)();
  const std::vector<TTokenClass> &Classes;
  // FileTypeName goes through the translator before it is shown. FileMask separates patterns with
  // ';', which NameFilter turns into blanks.
  const char *FileTypeName;
  const char *FileMask;
};

// Gives each row a plain function pointer that makes a new lexer of the chosen type; the caller
// takes ownership.
template <class TLexer> QsciLexer *Create() { return new TLexer; }

// The row order differs from the enumerators' order (CSS is row 1 but enumerator 2). Nothing may
// index this array by language, only search it.
const TLanguage Languages[] = {
    {THighlighterLanguage::JavaScript, "JavaScript", "SynJScriptSyn", "DarkSynJScriptSyn", Create<TJavaScriptLexer>,
     JavaScriptClasses, "Javascript files", "*.js"},
    {THighlighterLanguage::CSS, "CSS", "SynCssSyn", "DarkSynCssSyn", Create<QsciLexerCSS>, CssClasses, "CSS files",
     "*.css"},
    {THighlighterLanguage::HTML, "HTML", "SynHTMLSyn", "DarkSynHTMLSyn", Create<QsciLexerHTML>, HtmlClasses,
     "HTML files", "*.htm;*.html"},
    {THighlighterLanguage::JSON, "JSON", "SynJSONSyn", "DarkSynJSONSyn", Create<QsciLexerJSON>, JsonClasses,
     "JSON files", "*.json"},
    {THighlighterLanguage::PHP, "PHP", "SynPHPSyn", "DarkSynPHPSyn", Create<TPhpLexer>, PhpClasses, "PHP files",
     "*.php"},
    {THighlighterLanguage::XML, "XML", "SynXMLSyn", "DarkSynXMLSyn", Create<QsciLexerXML>, XmlClasses, "XML files",
     "*.xml;*.xsd;*.xsl;*.xslt;*.dtd"},
    {THighlighterLanguage::Batch, "Batch", "SynBatSyn", "DarkSynBatSyn", Create<QsciLexerBatch>, BatchClasses,
     "Batch files", "*.bat;*.cmd"},
    {THighlighterLanguage::UnixShellScript, "Bash", "SynUNIXShellScriptSyn", "DarkSynUNIXShellScriptSyn",
     Create<QsciLexerBash>, ShellClasses, "Shell files", "*.sh"},
};
// Only the count is checked. Each enumerator must still appear in exactly one row, or a slot of
// FHighlighters stays empty.
static_assert(std::size(Languages) == THighlightersModule::LanguageCount);

QColor Colour(QRgb rgb) {
  if (rgb == SystemGrayText)
    return QGuiApplication::palette().color(QPalette::Disabled, QPalette::Text);
  return QColor(rgb);
}

// The calls for style -1 reach every style, so they must come before the per-class loop, which
// then overrides single styles.
std::unique_ptr<QsciLexer> CreateHighlighter(const TLanguage &language, bool dark) {
  std::unique_ptr<QsciLexer> lexer(language.Create());
  lexer->setObjectName(QString::fromLatin1(dark ? language.DarkName : language.LightName));
  const QFont font = CodeFont();
  lexer->setDefaultFont(font);
  // The style fonts are set as well as the default, because a style's own font wins over the
  // default one.
  lexer->setFont(font, -1);
  lexer->setDefaultPaper(QColor(dark ? DarkPaper : LightPaper));
  lexer->setPaper(QColor(dark ? DarkPaper : LightPaper), -1);
  // Only the dark set repaints all text first. In the light set, styles outside the classes keep
  // the lexer's own colours, which suit white paper.
  if (dark) {
    lexer->setDefaultColor(QColor(DarkText));
    lexer->setColor(QColor(DarkText), -1);
  }
  for (const TTokenClass &token : language.Classes) {
    const QRgb rgb = dark ? token.Dark : token.Light;
    // Each class starts from the code font and changes only the slant, so italic comments keep the
    // same face and size.
    QFont tokenFont = font;
    tokenFont.setItalic(token.Italic);
    for (const int style : token.Styles) {
      // With LexerDefault only the font is set; the colour given to all styles (white in the dark
      // set) stays.
      if (rgb != LexerDefault)
        lexer->setColor(Colour(rgb), style);
      lexer->setFont(tokenFont, style);
    }
  }
  return lexer;
}

// Returns the first row whose language text matches, or null for a lexer of a language with no row
// here.
const TLanguage *LanguageOf(const QsciLexer &lexer) {
  for (const TLanguage &language : Languages)
    if (qstrcmp(lexer.language(), language.LexerLanguage) == 0)
      return &language;
  return nullptr;
}

// A file type as the dialog takes it: "XML files (*.xml *.xsd)".
QString NameFilter(const QString &name, const QString &mask) {
  // Two empty parts give an empty filter. Otherwise, for example, "XML files" and "*.xml;*.xsd"
  // become "XML files (*.xml *.xsd)".
  if (name.isEmpty() && mask.isEmpty())
    return QString();
  return QStringLiteral("%1 (%2)").arg(name, QString(mask).replace(u';', u' '));
}

} // namespace

// Both lexers of a language are built eagerly, 16 in all, so later calls to Highlighter never
// create one.
THighlightersModule::THighlightersModule() {
  for (const TLanguage &language : Languages) {
    TPair &pair = FHighlighters[size_t(language.Language)];
    pair.Light = CreateHighlighter(language, false);
    pair.Dark = CreateHighlighter(language, true);
  }
}

THighlightersModule::~THighlightersModule() = default;

// Language must be a valid enumerator: the array index is not checked. The module keeps ownership
// of the lexer returned.
QsciLexer *THighlightersModule::Highlighter(THighlighterLanguage Language, bool Dark) const {
  const TPair &pair = FHighlighters[size_t(Language)];
  return Dark ? pair.Dark.get() : pair.Light.get();
}

bool THighlightersModule::IsAcceptedFileExt(const QString &FilePath) {
  static const QString Accepted =
      QStringLiteral(".qrx .txt .js .css .htm .html .json .xml .php .xsd .xsl .xslt .dtd .bat .cmd .sh");
  // Only the file name counts, so a dot in a folder name is never taken for the extension.
  const QString name = QFileInfo(FilePath).fileName();
  const qsizetype dot = name.lastIndexOf(u'.');
  // A name with no dot, or ending in one such as "notes.", has no extension and is refused. A name
  // like ".txt" has its dot at 0 and passes to the check.
  if (dot < 0 || dot == name.size() - 1)
    return false;
  // The suffix from the last dot, lowered, is searched in the blank-separated list: "Index.HTML"
  // gives ".html", which is found.
  return Accepted.contains(name.mid(dot).toLower());
}

void THighlightersModule::FillDialogFileTypesFromHighlighter(const QsciLexer *EditorHighlighter,
                                                             QFileDialog &FileTypes) {
  // The filter stays empty when the highlighter's language has no row, and the dialog is then left
  // with that one empty entry.
  QString filter;
  if (EditorHighlighter == nullptr)
    filter = NameFilter(TI18nModule::Tr(QStringLiteral("TXT files")), QStringLiteral("*.txt"));
  else if (const TLanguage *language = LanguageOf(*EditorHighlighter))
    filter = NameFilter(TI18nModule::Tr(QString::fromLatin1(language->FileTypeName)),
                        QString::fromLatin1(language->FileMask));
  FileTypes.setNameFilters({filter});
}

} // namespace vantorel::ide
