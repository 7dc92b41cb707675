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

using vantorel::TStrUtils;
using vantorel::TStringSearchOption;
using vantorel::TStringSearchOptions;

namespace {

struct TJsonCase {
  QString Value;
  QString Expected;
};

// Each row: the text, then its literal.
const TJsonCase JsonCases[] = {
    {u""_qs, uR"("")"_qs},
    {u"plain text"_qs, uR"("plain text")"_qs},
    {u"a/b"_qs, uR"("a\/b")"_qs},
    {u"say \"hi\" \\ there"_qs, uR"("say \"hi\" \\ there")"_qs},
    {u"\b\t\n\f\r"_qs, uR"("\b\t\n\f\r")"_qs},
    {QString(QChar(27)), uR"("\u001B")"_qs},
    {QString(QChar(0)) + QChar(31), uR"("\u0000\u001F")"_qs},
    {u"é Ω Ж"_qs, u"\"é Ω Ж\""_qs},
    {QString(QChar(0x20AB)), u"\""_qs + QChar(0x20AB) + u"\""_qs},
    {u"€"_qs, uR"("\u20AC")"_qs},
    {QString(QChar(0xFFFF)), uR"("\uFFFF")"_qs},
    {u"a"_qs + QChar(0x2028) + u"b"_qs + QChar(0x2029), uR"("a\u2028b\u2029")"_qs},
    {u"😀"_qs, uR"("\uD83D\uDE00")"_qs},
    // A text meant to break out of the script it is spliced into stays one string.
    {u"\"); alert(document.cookie); //"_qs, uR"("\"); alert(document.cookie); \/\/")"_qs},
    {u"</script><script>x()</script>"_qs, uR"("<\/script><script>x()<\/script>")"_qs},
};

TEST(StrUtils, StringToJsonStringEscapesByTable) {
  for (const auto &row : JsonCases) {
    SCOPED_TRACE(row.Value.toStdString());
    EXPECT_EQ(TStrUtils::StringToJsonString(row.Value), row.Expected);
  }
}

// Request bodies escape only what JSON requires: characters beyond ASCII and "/" stay as they are.
TEST(StrUtils, StringToJsonStringForBodiesEscapesOnlyWhatJsonRequires) {
  const QString text = u"a/b é€😀\u2028 \"q\" \\ \n"_qs + QChar(1);
  EXPECT_EQ(TStrUtils::StringToJsonString(text, TStrUtils::TJsonEscaping::OnlyWhatJsonRequires),
            u"\"a/b é€😀\u2028 \\\"q\\\" \\\\ \\n\\u0001\""_qs);
}

// Whatever the escaping, a JSON reader must get the original text back.
TEST(StrUtils, StringToJsonStringReadsBackAsTheSameText) {
  for (const auto &row : JsonCases) {
    SCOPED_TRACE(row.Value.toStdString());
    QJsonParseError error{};
    const auto doc = QJsonDocument::fromJson(("[" + TStrUtils::StringToJsonString(row.Value) + "]").toUtf8(), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    ASSERT_EQ(doc.array().size(), 1);
    EXPECT_EQ(doc.array().at(0).toString(), row.Value);
  }
}

TEST(StrUtils, ExplodeStringsKeepsEveryPiece) {
  const struct {
    QString Separator, Value;
    QStringList Expected;
  } cases[] = {
      {u"¶"_qs, u"Tool¶sign.sh %EXE%"_qs, {u"Tool"_qs, u"sign.sh %EXE%"_qs}},
      {u"¶"_qs, u"Tool¶sign¶x"_qs, {u"Tool"_qs, u"sign"_qs, u"x"_qs}},
      {u","_qs, u""_qs, {u""_qs}},
      {u","_qs, u"a,"_qs, {u"a"_qs, u""_qs}},
      {u","_qs, u",a,,b"_qs, {u""_qs, u"a"_qs, u""_qs, u"b"_qs}},
      {u""_qs, u"a,b"_qs, {u"a,b"_qs}},
      {u"::"_qs, u"a::b:::c"_qs, {u"a"_qs, u"b"_qs, u":c"_qs}},
      {u"x"_qs, u"aXb"_qs, {u"aXb"_qs}},
  };
  for (const auto &row : cases) {
    SCOPED_TRACE((row.Separator + " | " + row.Value).toStdString());
    EXPECT_EQ(TStrUtils::ExplodeStrings(row.Separator, row.Value), row.Expected);
    EXPECT_EQ(TStrUtils::ImplodeStrings(row.Separator, row.Expected), row.Value);
  }
  EXPECT_EQ(TStrUtils::ImplodeStrings(u","_qs, {}), QString());
}

TEST(StrUtils, GetRandomStringDrawsFromTheSequence) {
  const QString letters = u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890"_qs;
  EXPECT_EQ(TStrUtils::GetRandomString(0, letters), QString());
  EXPECT_EQ(TStrUtils::GetRandomString(5, QString()), QString());
  EXPECT_EQ(TStrUtils::GetRandomString(4, u"z"_qs), u"zzzz"_qs);

  QSet<QString> seen;
  for (int i = 0; i < 50; ++i) {
    const QString name = TStrUtils::GetRandomString(10, letters);
    ASSERT_EQ(name.size(), 10);
    for (const QChar ch : name)
      ASSERT_TRUE(letters.contains(ch)) << name.toStdString();
    seen.insert(name);
  }
  EXPECT_EQ(seen.size(), 50) << "temporary names must not repeat";

  const QString suffixed = TStrUtils::GetControlRandomSuffix(u"Button"_qs);
  EXPECT_TRUE(suffixed.startsWith(u"Button-"_qs)) << suffixed.toStdString();
  EXPECT_EQ(suffixed.size(), 17);
}

TEST(StrUtils, GetFileMIMETypeByExtension) {
  const struct {
    QString FileName, Expected;
  } cases[] = {
      {u"index.html"_qs, u"text/html"_qs},
      {u"INDEX.HTM"_qs, u"text/html"_qs},
      {u"app.js"_qs, u"text/javascript"_qs},
      {u"APP.JS"_qs, u"text/javascript"_qs},
      {u"lib/module.mjs"_qs, u"text/javascript"_qs},
      {u"code.wasm"_qs, u"application/wasm"_qs},
      {u"style.Css"_qs, u"text/css"_qs},
      {u"data.json"_qs, u"application/json"_qs},
      {u"logo.svg"_qs, u"image/svg+xml"_qs},
      {u"photo.JPEG"_qs, u"image/jpeg"_qs},
      {u"font.woff2"_qs, u"font/woff2"_qs},
      {u"song.mp3"_qs, u"audio/mpeg"_qs},
      {u"clip.mp4"_qs, u"video/mp4"_qs},
      {u"notes.md"_qs, u"text/markdown"_qs}, // from the system's database
      {u"archive.tar.gz"_qs, u"application/gzip"_qs},
      {u"Makefile"_qs, u"application/octet-stream"_qs},
      {u"dir.v2/README"_qs, u"application/octet-stream"_qs},
      {u"name."_qs, u"application/octet-stream"_qs},
      {u"file.nosuchextension"_qs, u"application/octet-stream"_qs},
      {u""_qs, u"application/octet-stream"_qs},
  };
  for (const auto &row : cases) {
    SCOPED_TRACE(row.FileName.toStdString());
    EXPECT_EQ(TStrUtils::GetFileMIMEType(row.FileName), row.Expected);
  }
}

TEST(StrUtils, SmallTextHelpers) {
  EXPECT_EQ(TStrUtils::RepeatString(u"-"_qs, 3), u"---"_qs);
  EXPECT_EQ(TStrUtils::RepeatString(u"ab"_qs, 0), QString());
  EXPECT_EQ(TStrUtils::RepeatString(u"ab"_qs, -2), QString());

  EXPECT_EQ(TStrUtils::AddTrailingUrlSlash(QString()), u"/"_qs);
  EXPECT_EQ(TStrUtils::AddTrailingUrlSlash(u"http://localhost:11434/api"_qs), u"http://localhost:11434/api/"_qs);
  EXPECT_EQ(TStrUtils::AddTrailingUrlSlash(u"http://h/api/"_qs), u"http://h/api/"_qs);

  EXPECT_TRUE(TStrUtils::FilePathIsHttpUrl(u"HTTPS://example.org"_qs));
  EXPECT_FALSE(TStrUtils::FilePathIsHttpUrl(u"ftp://example.org"_qs));
  EXPECT_TRUE(TStrUtils::FilePathIsAppRelative(u"App/Files/a.txt"_qs));
  EXPECT_TRUE(TStrUtils::FilePathIsPluginRelative(u"app/plugins/x"_qs));
  EXPECT_FALSE(TStrUtils::FilePathIsPluginRelative(u"app/files/x"_qs));

  EXPECT_EQ(TStrUtils::AddLeadingZeroes(7, 3), u"007"_qs);
  EXPECT_EQ(TStrUtils::AddLeadingZeroes(1234, 2), u"1234"_qs);
  EXPECT_EQ(TStrUtils::AddLeadingZeroes(-5, 3), u"-005"_qs);

  EXPECT_EQ(TStrUtils::Capitalize(u"hello"_qs), u"Hello"_qs);
  EXPECT_EQ(TStrUtils::Capitalize(u"éte"_qs), u"éte"_qs);
  EXPECT_EQ(TStrUtils::Capitalize(QString()), QString());
}

TEST(StrUtils, QuoteAndUnquoteRoundTrip) {
  const QString raw = u"it's \"a:b|c\""_qs;
  EXPECT_EQ(TStrUtils::QuoteJavascript(raw), uR"(it\x27s \x22a:b|c\x22)"_qs);
  EXPECT_EQ(TStrUtils::QuoteArguments(raw), uR"(it\x27s \x22a\x3ab\x7cc\x22)"_qs);
  EXPECT_EQ(TStrUtils::UnquoteArguments(TStrUtils::QuoteArguments(raw)), raw);
  EXPECT_EQ(TStrUtils::UnquoteJavascript(TStrUtils::QuoteJavascript(raw)), raw);
}

TEST(StrUtils, GetUrlArgumentsDecodesEachArgument) {
  const struct {
    QString Url;
    QStringList Expected;
  } cases[] = {
      {u"http://h/p?a=1&b=two+words&c=%C3%A9%2B#frag"_qs, {u"a=1"_qs, u"b=two words"_qs, u"c=é+"_qs}},
      {u"http://h/p?x=a b&&y"_qs, {u"x=a b"_qs, u""_qs, u"y"_qs}},
      {u"http://h/p"_qs, {}},
      {u"http://h/p?"_qs, {}},
      {u"http://h/p#top?a=1"_qs, {}},
  };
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
      {u"1920x1080"_qs, true, 1920, 1080},
      {u"Window: 800x600 pixels, 1024x768"_qs, true, 800, 600},
      {u"1920X1080"_qs, false, -1, -1},
      {u"x600"_qs, false, -1, -1},
      {u""_qs, false, -1, -1},
      {u"99999999999x10"_qs, false, -1, -1},
  };
  for (const auto &row : cases) {
    SCOPED_TRACE(row.Value.toStdString());
    int width = 5;
    int height = 5;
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
      {u"one\ntwo"_qs, uR"("one", "two")"_qs, {u"one"_qs, u"two"_qs}},
      {u"  padded \t\r\n\nnext\r\n"_qs, uR"("padded", "next")"_qs, {u"padded"_qs, u"next"_qs}},
      // Only an empty line is skipped; one of blanks is an empty element.
      {u"a\n   \nb"_qs, uR"("a", "", "b")"_qs, {u"a"_qs, u""_qs, u"b"_qs}},
      {u""_qs, u""_qs, {}},
      {u"C:\\dir\\"_qs, uR"("C:\\dir\\")"_qs, {u"C:\\dir\\"_qs}},
      {u"it's \"quoted\""_qs, uR"("it's \"quoted\"")"_qs, {u"it's \"quoted\""_qs}},
      {u"\"];alert(1);//\nx"_qs, uR"("\"];alert(1);\/\/", "x")"_qs, {u"\"];alert(1);//"_qs, u"x"_qs}},
  };
  for (const auto &row : cases) {
    SCOPED_TRACE(row.Value.toStdString());
    const QString body = TStrUtils::GetJavascriptArrayFromMultilineString(row.Value);
    EXPECT_EQ(body, row.Body);
    QJsonParseError error{};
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
      {QVariant(u"text"_qs), u"text"_qs},
      {QVariant(QChar(u'x')), u"x"_qs},
      {QVariant::fromValue(qint8(-5)), u"-5"_qs},
      {QVariant::fromValue('A'), u"65"_qs},
      {QVariant::fromValue(quint8(200)), u"200"_qs},
      {QVariant::fromValue(short(-300)), u"-300"_qs},
      {QVariant(std::numeric_limits<qint64>::min()), u"-9223372036854775808"_qs},
      {QVariant(std::numeric_limits<quint64>::max()), u"18446744073709551615"_qs},
      {QVariant(true), u"true"_qs},
      {QVariant(1.5), u"1.5"_qs},
      {QVariant(2.25f), u"2.25"_qs},
      {QVariant(QDate(2026, 12, 12)), u"2026-12-12"_qs},
      {QVariant(), u""_qs},
      {QVariant::fromValue(nullptr), u""_qs},
      {QVariant(QByteArray("bytes")), u""_qs},
      {QVariant(QStringList{u"a"_qs}), u""_qs},
      {QVariant(QVariantMap{{u"k"_qs, 1}}), u""_qs},
  };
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
      {u"Hello World"_qs, u"world"_qs, Down, true},
      {u"Hello World"_qs, u"world"_qs, Down | MatchCase, false},
      {u"Hello World"_qs, u"World"_qs, Down | MatchCase, true},
      // A search from the start that does not run forward finds nothing.
      {u"Hello World"_qs, u"World"_qs, MatchCase, false},
      {u"Hello World"_qs, u"World"_qs, {}, false},
      {u"Hello World"_qs, u"lo W"_qs, Down | WholeWord, false},
      // The first match is inside a word; the search goes on to the whole one.
      {u"Helloworld, hello"_qs, u"HELLO"_qs, Down | WholeWord, true},
      {u"foo_bar"_qs, u"foo"_qs, Down | WholeWord, true},
      {u"foo2 bar"_qs, u"foo"_qs, Down | WholeWord, false},
      {u"ÉCOLE"_qs, u"école"_qs, Down, true},
      {u"abc"_qs, u""_qs, Down, false},
      {u""_qs, u"a"_qs, Down, false},
  };
  for (const auto &row : cases) {
    SCOPED_TRACE((row.Text + u" / "_qs + row.Sought + u" / "_qs + QString::number(row.Options.toInt())).toStdString());
    EXPECT_EQ(TStrUtils::SubStringExists(row.Text, row.Sought, row.Options), row.Found);
  }
}

TEST(StrUtils, GetCompilerCacheDirBesideTheAppOrInTheDefault) {
  QTemporaryDir dir;
  ASSERT_TRUE(QDir(dir.path()).mkdir(u"proj"_qs));
  const QString project = dir.path() + u"/proj/"_qs;
  const struct {
    QString AppFilePath, Suffix, TempCache, DefaultDir, Expected;
  } cases[] = {
      {project + u"My.App.vkrproj"_qs, u"_Cache"_qs, u"Temp"_qs, u"/default"_qs, project + u"My.App_Cache/"_qs},
      {dir.path() + u"/missing/app.vkrproj"_qs, u"_Cache"_qs, u"Temp"_qs, u"/default"_qs, u"/default/app_Cache/"_qs},
      {u""_qs, u"_Cache"_qs, u"Temp"_qs, u"/default/"_qs, u"/default/Temp/"_qs},
      {u""_qs, u"_Cache"_qs, u"Temp/"_qs, u"/default"_qs, u"/default/Temp/"_qs},
      // A bare file name names no folder, not the current one.
      {u"app.vkrproj"_qs, u"_C"_qs, u"Temp"_qs, u"/default"_qs, u"/default/app_C/"_qs},
  };
  for (const auto &row : cases) {
    SCOPED_TRACE(row.AppFilePath.toStdString());
    EXPECT_EQ(TStrUtils::GetCompilerCacheDir(row.AppFilePath, row.Suffix, row.TempCache, row.DefaultDir), row.Expected);
  }
}

} // namespace
