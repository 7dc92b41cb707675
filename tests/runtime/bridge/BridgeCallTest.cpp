/*
 * Checks that TBridgeCall::Read and TBridgeCall::ReadParsed turn each web message into the same
 * call, or both into no call. Each row pairs a UTF-16 message with the expected id, uuid and data
 * object. It holds std::nullopt where the message must be rejected.
 */
#include "runtime/bridge/BridgeCall.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

using vantorel::TBridgeCall;

namespace {

struct Case {
  const char16_t *Message;
  std::optional<TBridgeCall> Expected;
};

// Builds an expected call. The data is parsed with QJsonDocument, so text that is not a JSON
// object gives an empty object.
TBridgeCall Call(int id, const QString &uuid, const char *data = "{}") {
  return {id, uuid, QJsonDocument::fromJson(data).object()};
}

} // namespace

namespace vantorel {
// Lets gtest print an optional call as its id, uuid and compact data when an expectation fails.
void PrintTo(const TBridgeCall &call, std::ostream *out) {
  *out << call.Id << ' ' << qPrintable(call.Uuid) << ' '
       << QJsonDocument(call.Data).toJson(QJsonDocument::Compact).data();
}
} // namespace vantorel

// Every message reads the same whether it takes the page object's own spelling or the parser: the first rows are
// in that spelling, the rest leave it by one detail each.
TEST(BridgeCall, MessagesReadAsTheParserReadsThem) {
  // Accepted spellings include an exponent id (1e4 reads as 10000), a quoted id, a negative id,
  // and a number or boolean uuid turned into its text; a lone surrogate in the uuid reads as '?'.
  // Rejected cases: duplicate data keys, text after the object, an unclosed object, non-object
  // data, a leading zero, a fractional id, and an id beyond int range (12345678901). Also
  // rejected: a null or missing uuid, missing data, and any top-level value that is not an object.
  const Case cases[] = {
      {u"{\"id\":10001,\"uuid\":\"5c1e-4a\",\"data\":{}}", Call(10001, "5c1e-4a")},
      {u"{\"id\":30003,\"uuid\":\"u\",\"data\":{\"file\":\"a}\\\"b\",\"n\":[1,{\"k\":{}}]}}",
       Call(30003, "u", R"({"file":"a}\"b","n":[1,{"k":{}}]})")},
      {u"{\"id\":0,\"uuid\":\"\",\"data\":{}}", Call(0, "")},
      {u"{\"id\":7,\"uuid\":\"déjà vu\",\"data\":{}}", Call(7, QString::fromUtf8("déjà vu"))},
      // White space, escapes, numbers in other spellings, ids as text, other orders, other uuid types.
      {u"{ \"id\": 10001, \"uuid\": \"a\", \"data\": {} }", Call(10001, "a")},
      {u"{\"id\":1,\"uuid\":\"a\\\"b\\u0041\",\"data\":{}}", Call(1, "a\"bA")},
      {u"{\"id\":1e4,\"uuid\":\"a\",\"data\":{}}", Call(10000, "a")},
      {u"{\"id\":\"20001\",\"uuid\":\"a\",\"data\":{}}", Call(20001, "a")},
      {u"{\"data\":{\"x\":1},\"uuid\":\"a\",\"id\":2}", Call(2, "a", R"({"x":1})")},
      {u"{\"id\":3,\"uuid\":12,\"data\":{}}", Call(3, "12")},
      {u"{\"id\":3,\"uuid\":true,\"data\":{}}", Call(3, "true")},
      {u"{\"id\":1234567890,\"uuid\":\"a\",\"data\":{}}", Call(1234567890, "a")},
      {u"{\"id\":1,\"uuid\":\"a\",\"data\":{} }", Call(1, "a")},
      {u"{\"id\":1,\"uuid\":\"a\tb\",\"data\":{}}", Call(1, "a\tb")},
      {u"{\"id\":1,\"uuid\":\"\xD83D\xDE00\",\"data\":{}}", Call(1, QString::fromUtf8("\xF0\x9F\x98\x80"))},
      {u"{\"id\":1,\"uuid\":\"\xD800\",\"data\":{}}", Call(1, "?")},
      // Not calls.
      {u"{\"id\":1,\"uuid\":\"a\",\"data\":{},\"data\":[]}", std::nullopt},
      {u"{\"id\":1,\"uuid\":\"a\",\"data\":{}},{}", std::nullopt},
      {u"{\"id\":1,\"uuid\":\"a\",\"data\":{}", std::nullopt},
      {u"{\"id\":1,\"uuid\":\"a\",\"data\":[]}", std::nullopt},
      {u"{\"id\":1,\"uuid\":\"a\",\"data\":\"{}\"}", std::nullopt},
      {u"{\"id\":01,\"uuid\":\"a\",\"data\":{}}", std::nullopt},
      {u"{\"id\":-1,\"uuid\":\"a\",\"data\":{}}", Call(-1, "a")},
      {u"{\"id\":1.5,\"uuid\":\"a\",\"data\":{}}", std::nullopt},
      {u"{\"id\":12345678901,\"uuid\":\"a\",\"data\":{}}", std::nullopt},
      {u"{\"id\":\"x\",\"uuid\":\"a\",\"data\":{}}", std::nullopt},
      {u"{\"id\":1,\"uuid\":null,\"data\":{}}", std::nullopt},
      {u"{\"id\":1,\"data\":{}}", std::nullopt},
      {u"{\"id\":1,\"uuid\":\"a\"}", std::nullopt},
      {u"\"vkr-webbrowser-clicked\"", std::nullopt},
      {u"[1,2]", std::nullopt},
      {u"", std::nullopt},
  };
  for (const Case &c : cases) {
    const QString message = QString::fromUtf16(c.Message);
    // Both readers are held to the same row, and the message is printed whenever either one
    // differs.
    EXPECT_EQ(TBridgeCall::Read(message), c.Expected) << qPrintable(message);
    EXPECT_EQ(TBridgeCall::ReadParsed(message), c.Expected) << qPrintable(message);
  }
}
