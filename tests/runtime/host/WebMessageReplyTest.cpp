#include "runtime/host/WebMessageReply.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace vantorel;

namespace {

// A correlation id is the page's text: whatever it holds, the reply is one object that carries it unchanged.
TEST(WebMessageReplyTest, CarriesAnyCorrelationIdUnchanged) {
  for (const QString &uuid :
       {QString("0b7c7a52-58f5-4d3e-9f1c-3b2a1d0e9f8a"), QString(R"(a", "success": false, "x": ")"),
        QString("back\\slash"), QString("line\nbreak"), QString("</script>"), QString()}) {
    SCOPED_TRACE(uuid.toStdString());
    QJsonParseError error;
    const QJsonDocument reply =
        QJsonDocument::fromJson(TWebMessageReply::Json(uuid, true, R"({"v": 1})").toUtf8(), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    EXPECT_EQ(reply.object(), (QJsonObject{{"uuid", uuid}, {"success", true}, {"result", QJsonObject{{"v", 1}}}}));
  }
  EXPECT_EQ(TWebMessageReply::Json("id", false, "\"no\""), R"({"uuid": "id", "success": false, "result": "no"})");
}

} // namespace
