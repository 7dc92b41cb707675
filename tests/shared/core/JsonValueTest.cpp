#include "shared/core/JsonValue.h"

#include <QJsonArray>
#include <QJsonObject>
#include <gtest/gtest.h>

using vantorel::TJsonValue;

namespace {

struct TParseCase {
  QString Json;
  std::optional<QJsonValue> Expected;
};

// Each row: a text, then the one value it holds or nothing.
const TParseCase ParseCases[] = {
    {u"12"_qs, QJsonValue(12)},
    {u"-1.5"_qs, QJsonValue(-1.5)},
    {u"\"text\""_qs, QJsonValue(u"text"_qs)},
    {u"true"_qs, QJsonValue(true)},
    {u"null"_qs, QJsonValue(QJsonValue::Null)},
    {u"{\"a\": [1, 2]}"_qs, QJsonValue(QJsonObject{{u"a"_qs, QJsonArray{1, 2}}})},
    {u"  \n[\"x\", {}]"_qs, QJsonValue(QJsonArray{u"x"_qs, QJsonObject()})},
    {u"[]"_qs, QJsonValue(QJsonArray())},
    {u""_qs, std::nullopt},
    {u"   "_qs, std::nullopt},
    {u"1, 2"_qs, std::nullopt},
    {u"{\"a\": 1} {"_qs, std::nullopt},
    {u"[1, 2] 3"_qs, std::nullopt},
    {u"{\"a\": 1"_qs, std::nullopt},
    {u"]"_qs, std::nullopt},
    {u"\"open"_qs, std::nullopt},
    {u"undefined"_qs, std::nullopt},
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
    {u"0"_qs, true},
    {u"-0.5e+10"_qs, true},
    {u"1E-2"_qs, true},
    {u"1e400"_qs, true}, // any size: the page reads Infinity
    {u"01"_qs, false},
    {u"1."_qs, false},
    {u".5"_qs, false},
    {u"-"_qs, false},
    {u"1e"_qs, false},
    {u"+1"_qs, false},
    {u"\"\\\"\\/\\b\\f\\n\\r\\t\\u00e9\\uABCD\""_qs, true},
    {u"\"\\x\""_qs, false},
    {u"\"\\u12G4\""_qs, false},
    {u"\"\\u12\""_qs, false},
    {u"\"tab\there\""_qs, false}, // a raw control character
    {u"\"\\"_qs, false},
    {u"\"\u00e9\u4e2d\""_qs, true},
    {QStringLiteral("\"") + QChar(0xD800) + u"\""_qs, true}, // a lone surrogate is a string's code unit
    {u" { \"a\" : [ 1 , { } , [ ] , \"b\" ] , \"c\" : null } "_qs, true},
    {u"[1,]"_qs, false},
    {u"[,1]"_qs, false},
    {u"{\"a\":1,}"_qs, false},
    {u"{1:2}"_qs, false},
    {u"{\"a\" 1}"_qs, false},
    {u"{\"a\"}"_qs, false},
    {u"[1 2]"_qs, false},
    {u"[[]"_qs, false},
    {u"[]]"_qs, false},
    {u"[}"_qs, false},
    {u"tru"_qs, false},
    {u"nulls"_qs, false},
    {u"\f1"_qs, false}, // form feed is not JSON's white space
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
    {QJsonValue(0), u"0"_qs},
    {QJsonValue(-42), u"-42"_qs},
    {QJsonValue(1.5), u"1.5"_qs},
    {QJsonValue(-0.25), u"-0.25"_qs},
    {QJsonValue(4294967296.0), u"4294967296"_qs},
    {QJsonValue(999999999999999.0), u"999999999999999"_qs},
    {QJsonValue(1e21), u"1e+21"_qs},
    {QJsonValue(true), u"true"_qs},
    {QJsonValue(QJsonValue::Null), u"null"_qs},
    {QJsonValue(u"say \"hi\""_qs), uR"("say \"hi\"")"_qs},
    {QJsonValue(QJsonArray{1, u"a"_qs}), uR"([1,"a"])"_qs},
    {QJsonValue(QJsonObject{{u"n"_qs, 3}}), uR"({"n":3})"_qs},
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
