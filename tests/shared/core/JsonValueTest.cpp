#include "shared/core/JsonValue.h"

#include <QJsonArray>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using vantorel::TJsonValue;

namespace {

struct TParseCase {
  QString Json;
  std::optional<QJsonValue> Expected;
};

// Each row: a text, then the one value it holds or nothing.
const TParseCase ParseCases[] = {
    {u"12"_s, QJsonValue(12)},
    {u"-1.5"_s, QJsonValue(-1.5)},
    {u"\"text\""_s, QJsonValue(u"text"_s)},
    {u"true"_s, QJsonValue(true)},
    {u"null"_s, QJsonValue(QJsonValue::Null)},
    {u"{\"a\": [1, 2]}"_s, QJsonValue(QJsonObject{{u"a"_s, QJsonArray{1, 2}}})},
    {u"  \n[\"x\", {}]"_s, QJsonValue(QJsonArray{u"x"_s, QJsonObject()})},
    {u"[]"_s, QJsonValue(QJsonArray())},
    {u""_s, std::nullopt},
    {u"   "_s, std::nullopt},
    {u"1, 2"_s, std::nullopt},
    {u"{\"a\": 1} {"_s, std::nullopt},
    {u"[1, 2] 3"_s, std::nullopt},
    {u"{\"a\": 1"_s, std::nullopt},
    {u"]"_s, std::nullopt},
    {u"\"open"_s, std::nullopt},
    {u"undefined"_s, std::nullopt},
};

TEST(JsonValueTest, ParseTakesExactlyOneValue) {
  for (const auto &[json, expected] : ParseCases)
    EXPECT_EQ(TJsonValue::Parse(json), expected) << json.toStdString();
}

// The texts Parse takes and refuses are valid and invalid by the grammar as well.
TEST(JsonValueTest, IsValidAgreesWithParseOnItsCases) {
  for (const auto &[json, expected] : ParseCases)
    EXPECT_EQ(TJsonValue::IsValid(json), expected.has_value()) << json.toStdString();
}

struct TGrammarCase {
  QString Json;
  bool Valid;
};

// Where the grammar decides: what a page's JSON.parse reads and refuses.
const TGrammarCase GrammarCases[] = {
    {u"0"_s, true},
    {u"-0.5e+10"_s, true},
    {u"1E-2"_s, true},
    {u"1e400"_s, true}, // any size: the page reads Infinity
    {u"01"_s, false},
    {u"1."_s, false},
    {u".5"_s, false},
    {u"-"_s, false},
    {u"1e"_s, false},
    {u"+1"_s, false},
    {u"\"\\\"\\/\\b\\f\\n\\r\\t\\u00e9\\uABCD\""_s, true},
    {u"\"\\x\""_s, false},
    {u"\"\\u12G4\""_s, false},
    {u"\"\\u12\""_s, false},
    {u"\"tab\there\""_s, false}, // a raw control character
    {u"\"\\"_s, false},
    {u"\"\u00e9\u4e2d\""_s, true},
    {QStringLiteral("\"") + QChar(0xD800) + u"\""_s, true}, // a lone surrogate is a string's code unit
    {u" { \"a\" : [ 1 , { } , [ ] , \"b\" ] , \"c\" : null } "_s, true},
    {u"[1,]"_s, false},
    {u"[,1]"_s, false},
    {u"{\"a\":1,}"_s, false},
    {u"{1:2}"_s, false},
    {u"{\"a\" 1}"_s, false},
    {u"{\"a\"}"_s, false},
    {u"[1 2]"_s, false},
    {u"[[]"_s, false},
    {u"[]]"_s, false},
    {u"[}"_s, false},
    {u"tru"_s, false},
    {u"nulls"_s, false},
    {u"\f1"_s, false},                                 // form feed is not JSON's white space
    {QString(5000, u'[') + QString(5000, u']'), true}, // depth costs no stack
    {QString(5000, u'['), false},
};

TEST(JsonValueTest, IsValidFollowsTheGrammar) {
  for (const auto &[json, valid] : GrammarCases)
    EXPECT_EQ(TJsonValue::IsValid(json), valid) << json.left(40).toStdString();
}

struct TSpellingCase {
  QJsonValue Value;
  QString Expected;
};

// Each row: a value, then its JSON text; every text must read back as the same value.
const TSpellingCase SpellingCases[] = {
    {QJsonValue(0), u"0"_s},
    {QJsonValue(-42), u"-42"_s},
    {QJsonValue(1.5), u"1.5"_s},
    {QJsonValue(-0.25), u"-0.25"_s},
    {QJsonValue(4294967296.0), u"4294967296"_s},
    {QJsonValue(999999999999999.0), u"999999999999999"_s},
    {QJsonValue(1e21), u"1e+21"_s},
    {QJsonValue(true), u"true"_s},
    {QJsonValue(QJsonValue::Null), u"null"_s},
    {QJsonValue(u"say \"hi\""_s), uR"("say \"hi\"")"_s},
    {QJsonValue(QJsonArray{1, u"a"_s}), uR"([1,"a"])"_s},
    {QJsonValue(QJsonObject{{u"n"_s, 3}}), uR"({"n":3})"_s},
};

TEST(JsonValueTest, SpellingReadsBackAsTheSameValue) {
  for (const auto &[value, expected] : SpellingCases) {
    const QString spelling = TJsonValue::Spelling(value);
    EXPECT_EQ(spelling, expected);
    EXPECT_EQ(TJsonValue::Parse(spelling), value) << spelling.toStdString();
    EXPECT_TRUE(TJsonValue::IsValid(spelling)) << spelling.toStdString();
  }
}

} // namespace
