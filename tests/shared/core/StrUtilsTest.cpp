/*
 * Tests the text helpers of TStrUtils, mostly as tables of input and expected output, with each
 * row run through one call under a SCOPED_TRACE. Several tests also check round trips: escaped
 * strings are read back by QJsonDocument inside brackets, exploded lists are imploded back to the
 * input, and quoted text is unquoted to the original. The compiler cache test builds its own
 * temporary folders, and the random string test relies on distinct draws.
 */
#include "shared/core/StrUtils.h"

#include <QDate>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QTemporaryDir>
#include <QVariant>
#include <gtest/gtest.h>

#include <limits>

using namespace Qt::StringLiterals;

using vantorel::TStringSearchOption;
using vantorel::TStringSearchOptions;
using vantorel::TStrUtils;

namespace {

// Value is the raw text, Expected the full quoted JSON literal that StringToJsonString must
// return.
struct TJsonCase {
  QString Value;
  QString Expected;
};

// Each row: the text, then its literal.
const TJsonCase JsonCases[] = {
    {u""_s, uR"("")"_s},
    {u"plain text"_s, uR"("plain text")"_s},
    {u"a/b"_s, uR"("a\/b")"_s},
    {u"say \"hi\" \\ there"_s, uR"("say \"hi\" \\ there")"_s},
    {u"\b\t\n\f\r"_s, uR"("\b\t\n\f\r")"_s},
    {QString(QChar(27)), uR"("\u001B")"_s},
    {QString(QChar(0)) + QChar(31), uR"("\u0000\u001F")"_s},
    {u"é Ω Ж"_s, u"\"é Ω Ж\""_s},
    {QString(QChar(0x20AB)), u"\""_s + QChar(0x20AB) + u"\""_s},
    {u"€"_s, uR"("\u20AC")"_s},
    {QString(QChar(0xFFFF)), uR"("\uFFFF")"_s},
    {u"a"_s + QChar(0x2028) + u"b"_s + QChar(0x2029), uR"("a\u2028b\u2029")"_s},
    {u"😀"_s, uR"("\uD83D\uDE00")"_s},
    // A text meant to break out of the script it is spliced into stays one string.
    {u"\"); alert(document.cookie); //"_s, uR"("\"); alert(document.cookie); \/\/")"_s},
    {u"</script><script>x()</script>"_s, uR"("<\/script><script>x()<\/script>")"_s},
};

TEST(StrUtils, StringToJsonStringEscapesByTable) {
  for (const auto &row : JsonCases) {
    SCOPED_TRACE(row.Value.toStdString());
    EXPECT_EQ(TStrUtils::StringToJsonString(row.Value), row.Expected);
  }
}

// Request bodies escape only what JSON requires: characters beyond ASCII and "/" stay as they are.
TEST(StrUtils, StringToJsonStringForBodiesEscapesOnlyWhatJsonRequires) {
  const QString text = u"a/b é€😀\u2028 \"q\" \\ \n"_s + QChar(1);
  EXPECT_EQ(TStrUtils::StringToJsonString(text, TStrUtils::TJsonEscaping::OnlyWhatJsonRequires),
            u"\"a/b é€😀\u2028 \\\"q\\\" \\\\ \\n\\u0001\""_s);
}

// Whatever the escaping, a JSON reader must get the original text back.
TEST(StrUtils, StringToJsonStringReadsBackAsTheSameText) {
  for (const auto &row : JsonCases) {
    SCOPED_TRACE(row.Value.toStdString());
    QJsonParseError error{};
    // The brackets make the literal the one element of an array, so the parser reads a complete
    // document.
    const auto doc = QJsonDocument::fromJson(("[" + TStrUtils::StringToJsonString(row.Value) + "]").toUtf8(), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    ASSERT_EQ(doc.array().size(), 1);
    EXPECT_EQ(doc.array().at(0).toString(), row.Value);
  }
}

// Every row also implodes back to its input, so empty pieces are kept: an empty input gives one
// empty piece and a trailing separator gives a trailing empty piece.
TEST(StrUtils, ExplodeStringsKeepsEveryPiece) {
  const struct {
    QString Separator, Value;
    QStringList Expected;
  } cases[] = {
      {u"¶"_s, u"Tool¶sign.sh %EXE%"_s, {u"Tool"_s, u"sign.sh %EXE%"_s}},
      {u"¶"_s, u"Tool¶sign¶x"_s, {u"Tool"_s, u"sign"_s, u"x"_s}},
      {u","_s, u""_s, {u""_s}},
      {u","_s, u"a,"_s, {u"a"_s, u""_s}},
      {u","_s, u",a,,b"_s, {u""_s, u"a"_s, u""_s, u"b"_s}},
      {u""_s, u"a,b"_s, {u"a,b"_s}},
      {u"::"_s, u"a::b:::c"_s, {u"a"_s, u"b"_s, u":c"_s}},
      {u"x"_s, u"aXb"_s, {u"aXb"_s}},
  };
  // Separators match left to right without overlap and case-sensitively: "a::b:::c" gives "a",
  // "b", ":c", and "x" does not split "aXb".
  for (const auto &row : cases) {
    SCOPED_TRACE((row.Separator + " | " + row.Value).toStdString());
    EXPECT_EQ(TStrUtils::ExplodeStrings(row.Separator, row.Value), row.Expected);
    EXPECT_EQ(TStrUtils::ImplodeStrings(row.Separator, row.Expected), row.Value);
  }
  // Imploding an empty list gives a null string.
  EXPECT_EQ(TStrUtils::ImplodeStrings(u","_s, {}), QString());
}

TEST(StrUtils, GetRandomStringDrawsFromTheSequence) {
  const QString letters = u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890"_s;
  // A zero length or an empty sequence gives an empty result; a one-character sequence repeats
  // that character.
  EXPECT_EQ(TStrUtils::GetRandomString(0, letters), QString());
  EXPECT_EQ(TStrUtils::GetRandomString(5, QString()), QString());
  EXPECT_EQ(TStrUtils::GetRandomString(4, u"z"_s), u"zzzz"_s);

  QSet<QString> seen;
  for (int i = 0; i < 50; ++i) {
    const QString name = TStrUtils::GetRandomString(10, letters);
    ASSERT_EQ(name.size(), 10);
    for (const QChar ch : name)
      ASSERT_TRUE(letters.contains(ch)) << name.toStdString();
    seen.insert(name);
  }
  // Fifty draws of ten characters from 62 must all differ; one repeat fails the test.
  EXPECT_EQ(seen.size(), 50) << "temporary names must not repeat";

  const QString suffixed = TStrUtils::GetControlRandomSuffix(u"Button"_s);
  EXPECT_TRUE(suffixed.startsWith(u"Button-"_s)) << suffixed.toStdString();
  // 17 is "Button-" (7 characters) plus a 10-character random part.
  EXPECT_EQ(suffixed.size(), 17);
}

TEST(StrUtils, GetFileMIMETypeByExtension) {
  const struct {
    QString FileName, Expected;
  } cases[] = {
      {u"index.html"_s, u"text/html"_s},
      {u"INDEX.HTM"_s, u"text/html"_s},
      {u"app.js"_s, u"text/javascript"_s},
      {u"APP.JS"_s, u"text/javascript"_s},
      {u"lib/module.mjs"_s, u"text/javascript"_s},
      {u"code.wasm"_s, u"application/wasm"_s},
      {u"style.Css"_s, u"text/css"_s},
      {u"data.json"_s, u"application/json"_s},
      {u"logo.svg"_s, u"image/svg+xml"_s},
      {u"photo.JPEG"_s, u"image/jpeg"_s},
      {u"font.woff2"_s, u"font/woff2"_s},
      {u"song.mp3"_s, u"audio/mpeg"_s},
      {u"clip.mp4"_s, u"video/mp4"_s},
      {u"notes.md"_s, u"text/markdown"_s}, // from the system's database
      {u"archive.tar.gz"_s, u"application/gzip"_s},
      {u"Makefile"_s, u"application/octet-stream"_s},
      {u"dir.v2/README"_s, u"application/octet-stream"_s},
      {u"name."_s, u"application/octet-stream"_s},
      {u"file.nosuchextension"_s, u"application/octet-stream"_s},
      {u""_s, u"application/octet-stream"_s},
  };
  // Only the last extension counts and case is ignored ("archive.tar.gz" is gzip); a dot in a
  // folder name, a trailing dot, no name or an unknown extension all give octet-stream.
  for (const auto &row : cases) {
    SCOPED_TRACE(row.FileName.toStdString());
    EXPECT_EQ(TStrUtils::GetFileMIMEType(row.FileName), row.Expected);
  }
}

TEST(StrUtils, SmallTextHelpers) {
  EXPECT_EQ(TStrUtils::RepeatString(u"-"_s, 3), u"---"_s);
  // Zero or negative counts give an empty string rather than failing.
  EXPECT_EQ(TStrUtils::RepeatString(u"ab"_s, 0), QString());
  EXPECT_EQ(TStrUtils::RepeatString(u"ab"_s, -2), QString());

  // An empty URL becomes "/", and a slash is never doubled.
  EXPECT_EQ(TStrUtils::AddTrailingUrlSlash(QString()), u"/"_s);
  EXPECT_EQ(TStrUtils::AddTrailingUrlSlash(u"http://localhost:11434/api"_s), u"http://localhost:11434/api/"_s);
  EXPECT_EQ(TStrUtils::AddTrailingUrlSlash(u"http://h/api/"_s), u"http://h/api/"_s);

  // The scheme and path prefix checks ignore case.
  EXPECT_TRUE(TStrUtils::FilePathIsHttpUrl(u"HTTPS://example.org"_s));
  EXPECT_FALSE(TStrUtils::FilePathIsHttpUrl(u"ftp://example.org"_s));
  EXPECT_TRUE(TStrUtils::FilePathIsAppRelative(u"App/Files/a.txt"_s));
  EXPECT_TRUE(TStrUtils::FilePathIsPluginRelative(u"app/plugins/x"_s));
  EXPECT_FALSE(TStrUtils::FilePathIsPluginRelative(u"app/files/x"_s));

  EXPECT_EQ(TStrUtils::AddLeadingZeroes(7, 3), u"007"_s);
  EXPECT_EQ(TStrUtils::AddLeadingZeroes(1234, 2), u"1234"_s);
  // The width counts digits only, so -5 pads to "-005", and a longer number is never cut.
  EXPECT_EQ(TStrUtils::AddLeadingZeroes(-5, 3), u"-005"_s);

  EXPECT_EQ(TStrUtils::Capitalize(u"hello"_s), u"Hello"_s);
  // A first letter outside ASCII is left as it is.
  EXPECT_EQ(TStrUtils::Capitalize(u"éte"_s), u"éte"_s);
  EXPECT_EQ(TStrUtils::Capitalize(QString()), QString());
}

TEST(StrUtils, QuoteAndUnquoteRoundTrip) {
  const QString raw = u"it's \"a:b|c\""_s;
  // JavaScript quoting escapes both quotes as \x27 and \x22; argument quoting also escapes ":" and
  // "|" as \x3a and \x7c.
  EXPECT_EQ(TStrUtils::QuoteJavascript(raw), uR"(it\x27s \x22a:b|c\x22)"_s);
  EXPECT_EQ(TStrUtils::QuoteArguments(raw), uR"(it\x27s \x22a\x3ab\x7cc\x22)"_s);
  EXPECT_EQ(TStrUtils::UnquoteArguments(TStrUtils::QuoteArguments(raw)), raw);
  EXPECT_EQ(TStrUtils::UnquoteJavascript(TStrUtils::QuoteJavascript(raw)), raw);
}

TEST(StrUtils, GetUrlArgumentsDecodesEachArgument) {
  const struct {
    QString Url;
    QStringList Expected;
  } cases[] = {
      {u"http://h/p?a=1&b=two+words&c=%C3%A9%2B#frag"_s, {u"a=1"_s, u"b=two words"_s, u"c=é+"_s}},
      {u"http://h/p?x=a b&&y"_s, {u"x=a b"_s, u""_s, u"y"_s}},
      {u"http://h/p"_s, {}},
      {u"http://h/p?"_s, {}},
      {u"http://h/p#top?a=1"_s, {}},
  };
  // Arguments split on "&" and each is decoded with "+" as space while %2B stays "+"; an empty
  // piece is kept, and "#" ends the URL before any "?" after it.
  for (const auto &row : cases) {
    SCOPED_TRACE(row.Url.toStdString());
    EXPECT_EQ(TStrUtils::GetUrlArguments(row.Url), row.Expected);
  }
}

TEST(StrUtils, StrToResolution) {
  const struct {
    QString Value;
    bool Ok;
    int Width, Height;
  } cases[] = {
      {u"1920x1080"_s, true, 1920, 1080},
      {u"Window: 800x600 pixels, 1024x768"_s, true, 800, 600},
      {u"1920X1080"_s, false, -1, -1},
      {u"x600"_s, false, -1, -1},
      {u""_s, false, -1, -1},
      {u"99999999999x10"_s, false, -1, -1},
  };
  for (const auto &row : cases) {
    SCOPED_TRACE(row.Value.toStdString());
    // Starting at 5 shows that failure sets both outputs to -1 rather than leaving them untouched.
    int width = 5;
    int height = 5;
    // The first "WxH" in the text is used; an uppercase X, a missing width or a width overflowing
    // int fails.
    EXPECT_EQ(TStrUtils::StrToResolution(row.Value, width, height), row.Ok);
    EXPECT_EQ(width, row.Width);
    EXPECT_EQ(height, row.Height);
  }
}

// Each line lands in an element of its own with its text intact, whatever quotes or backslashes it holds.
TEST(StrUtils, GetJavascriptArrayFromMultilineStringKeepsEachLineWhole) {
  const struct {
    QString Value;
    QString Body;
    QStringList Items;
  } cases[] = {
      {u"one\ntwo"_s, uR"("one", "two")"_s, {u"one"_s, u"two"_s}},
      {u"  padded \t\r\n\nnext\r\n"_s, uR"("padded", "next")"_s, {u"padded"_s, u"next"_s}},
      // Only an empty line is skipped; one of blanks is an empty element.
      {u"a\n   \nb"_s, uR"("a", "", "b")"_s, {u"a"_s, u""_s, u"b"_s}},
      {u""_s, u""_s, {}},
      {u"C:\\dir\\"_s, uR"("C:\\dir\\")"_s, {u"C:\\dir\\"_s}},
      {u"it's \"quoted\""_s, uR"("it's \"quoted\"")"_s, {u"it's \"quoted\""_s}},
      {u"\"];alert(1);//\nx"_s, uR"("\"];alert(1);\/\/", "x")"_s, {u"\"];alert(1);//"_s, u"x"_s}},
  };
  for (const auto &row : cases) {
    SCOPED_TRACE(row.Value.toStdString());
    const QString body = TStrUtils::GetJavascriptArrayFromMultilineString(row.Value);
    EXPECT_EQ(body, row.Body);
    QJsonParseError error{};
    // The body has no brackets of its own, so they are added before parsing; its "/" is escaped as
    // "\/" just as StringToJsonString does.
    const auto doc = QJsonDocument::fromJson(("[" + body + "]").toUtf8(), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    EXPECT_EQ(doc.array().toVariantList(), QVariant(row.Items).toList());
  }
}

TEST(StrUtils, OleVarToStrGivesTextForPlainValuesOnly) {
  const struct {
    QVariant Value;
    QString Expected;
  } cases[] = {
      {QVariant(u"text"_s), u"text"_s},
      {QVariant(QChar(u'x')), u"x"_s},
      {QVariant::fromValue(qint8(-5)), u"-5"_s},
      {QVariant::fromValue('A'), u"65"_s},
      {QVariant::fromValue(quint8(200)), u"200"_s},
      {QVariant::fromValue(short(-300)), u"-300"_s},
      {QVariant(std::numeric_limits<qint64>::min()), u"-9223372036854775808"_s},
      {QVariant(std::numeric_limits<quint64>::max()), u"18446744073709551615"_s},
      {QVariant(true), u"true"_s},
      {QVariant(1.5), u"1.5"_s},
      {QVariant(2.25f), u"2.25"_s},
      {QVariant(QDate(2026, 12, 12)), u"2026-12-12"_s},
      {QVariant(), u""_s},
      {QVariant::fromValue(nullptr), u""_s},
      {QVariant(QByteArray("bytes")), u""_s},
      {QVariant(QStringList{u"a"_s}), u""_s},
      {QVariant(QVariantMap{{u"k"_s, 1}}), u""_s},
  };
  // Plain scalars become text, a char as its code (65), 64-bit extremes in full and a date in ISO
  // form; invalid, null, byte, list and map values give an empty string.
  for (const auto &row : cases) {
    SCOPED_TRACE(row.Value.typeName() ? row.Value.typeName() : "invalid");
    EXPECT_EQ(TStrUtils::OleVarToStr(row.Value), row.Expected);
  }
}

TEST(StrUtils, SubStringExistsByOptions) {
  constexpr TStringSearchOption Down = TStringSearchOption::Down;
  constexpr TStringSearchOption MatchCase = TStringSearchOption::MatchCase;
  constexpr TStringSearchOption WholeWord = TStringSearchOption::WholeWord;
  const struct {
    QString Text, Sought;
    TStringSearchOptions Options;
    bool Found;
  } cases[] = {
      {u"Hello World"_s, u"world"_s, Down, true},
      {u"Hello World"_s, u"world"_s, Down | MatchCase, false},
      {u"Hello World"_s, u"World"_s, Down | MatchCase, true},
      // A search from the start that does not run forward finds nothing.
      {u"Hello World"_s, u"World"_s, MatchCase, false},
      {u"Hello World"_s, u"World"_s, {}, false},
      {u"Hello World"_s, u"lo W"_s, Down | WholeWord, false},
      // The first match is inside a word; the search goes on to the whole one.
      {u"Helloworld, hello"_s, u"HELLO"_s, Down | WholeWord, true},
      {u"foo_bar"_s, u"foo"_s, Down | WholeWord, true},
      {u"foo2 bar"_s, u"foo"_s, Down | WholeWord, false},
      {u"ÉCOLE"_s, u"école"_s, Down, true},
      {u"abc"_s, u""_s, Down, false},
      {u""_s, u"a"_s, Down, false},
  };
  // Nothing is found without Down; case is ignored unless MatchCase, also for "É" and "é"; under
  // WholeWord an underscore ends a word but a digit does not, and an empty sought text is never
  // found.
  for (const auto &row : cases) {
    SCOPED_TRACE((row.Text + u" / "_s + row.Sought + u" / "_s + QString::number(row.Options.toInt())).toStdString());
    EXPECT_EQ(TStrUtils::SubStringExists(row.Text, row.Sought, row.Options), row.Found);
  }
}

TEST(StrUtils, GetCompilerCacheDirBesideTheAppOrInTheDefault) {
  QTemporaryDir dir;
  ASSERT_TRUE(QDir(dir.path()).mkdir(u"proj"_s));
  const QString project = dir.path() + u"/proj/"_s;
  const struct {
    QString AppFilePath, Suffix, TempCache, DefaultDir, Expected;
  } cases[] = {
      {project + u"My.App.vkrproj"_s, u"_Cache"_s, u"Temp"_s, u"/default"_s, project + u"My.App_Cache/"_s},
      {dir.path() + u"/missing/app.vkrproj"_s, u"_Cache"_s, u"Temp"_s, u"/default"_s, u"/default/app_Cache/"_s},
      {u""_s, u"_Cache"_s, u"Temp"_s, u"/default/"_s, u"/default/Temp/"_s},
      {u""_s, u"_Cache"_s, u"Temp/"_s, u"/default"_s, u"/default/Temp/"_s},
      // A bare file name names no folder, not the current one.
      {u"app.vkrproj"_s, u"_C"_s, u"Temp"_s, u"/default"_s, u"/default/app_C/"_s},
  };
  // The cache folder is the app's folder plus its name without the last extension plus the suffix;
  // a missing or unnamed folder uses DefaultDir instead, and an empty app path gives DefaultDir
  // plus TempCache, with slashes normalized either way.
  for (const auto &row : cases) {
    SCOPED_TRACE(row.AppFilePath.toStdString());
    EXPECT_EQ(TStrUtils::GetCompilerCacheDir(row.AppFilePath, row.Suffix, row.TempCache, row.DefaultDir), row.Expected);
  }
}

} // namespace
