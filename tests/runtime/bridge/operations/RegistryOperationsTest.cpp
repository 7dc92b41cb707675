/*
 * Drives the registry-style bridge operations against a store file in a fresh temporary directory
 * for each test. Every call reads "key" and "name" from its request, checks them in that order,
 * and then acts on the store. Keys and value names match regardless of letter case. Writing
 * creates the parent keys, and deleting a key removes its whole branch. A value stored with a
 * non-string type makes ReadValue fail rather than return empty.
 */
#include "runtime/bridge/BridgeFakes.h"
#include "runtime/bridge/operations/BridgeRegistryOperations.h"

#include <QTemporaryDir>

using namespace vantorel;
using namespace vantorel::test;

namespace {

class RegistryOperationsTest : public ::testing::Test {
protected:
  QTemporaryDir Dir;
  // Depends on Dir being declared above it. Operations in turn is declared after StorePath, so the
  // path is set before the operations open it.
  QString StorePath = Dir.path() + "/registry.store";
  TBridgeRegistryOperations Operations{StorePath};
};

// The key is checked before the name. An absent key, a null key, an empty name and an absent name
// all count as missing.
TEST_F(RegistryOperationsTest, MissingKeyComesBeforeMissingName) {
  const TBridgeReply noKey = TBridgeReply::Failure("Missing registry key.");
  const TBridgeReply noName = TBridgeReply::Failure("Missing value name.");
  EXPECT_EQ(Operations.WriteValue({}), noKey);
  EXPECT_EQ(Operations.ReadValue(Data(R"({"name": "n"})")), noKey);
  EXPECT_EQ(Operations.ValueExist(Data(R"({"key": "Software\\A"})")), noName);
  EXPECT_EQ(Operations.DeleteValue(Data(R"({"key": "Software\\A", "name": ""})")), noName);
  EXPECT_EQ(Operations.KeyExist({}), noKey);
  EXPECT_EQ(Operations.DeleteKey(Data(R"({"key": null})")), noKey);
}

TEST_F(RegistryOperationsTest, ValuesLiveUnderKeysMatchedWithoutLetterCase) {
  struct Step {
    // A member pointer lets one table run a sequence of different calls on the same store, so
    // every row sees the effects of the rows before it.
    TBridgeReply (TBridgeRegistryOperations::*Operation)(const QJsonObject &);
    const char *Data;
    TBridgeReply Expected;
  };
  using R = TBridgeRegistryOperations;
  const Step steps[] = {
      {&R::ReadValue, R"({"key": "Software\\Acme", "name": "v"})", Success("\"\"")}, // no key: empty, no failure
      {&R::KeyExist, R"({"key": "Software\\Acme"})", False},
      {&R::WriteValue, R"({"key": "Software\\Acme\\App", "name": "Count", "value": 12})", True},
      {&R::KeyExist, R"({"key": "software\\ACME"})", True}, // parents made too
      {&R::ReadValue, R"({"key": "SOFTWARE\\acme\\app", "name": "count"})", Success("\"12\"")},
      {&R::ValueExist, R"({"key": "Software\\Acme\\App", "name": "COUNT"})", True},
      {&R::ReadValue, R"({"key": "Software\\Acme\\App", "name": "other"})", Success("\"\"")},
      {&R::WriteValue, R"({"key": "Software\\Acme\\App", "name": "Text", "value": "a \"b\" \\ c"})", True},
      {&R::ReadValue, R"({"key": "Software\\Acme\\App", "name": "Text"})", Success(R"("a \"b\" \\ c")")},
      {&R::WriteValue, R"({"key": "Software\\Acme\\App\\Deep\\Er", "name": "x"})", True}, // value empty
      {&R::DeleteValue, R"({"key": "Software\\Acme\\App", "name": "Count"})", True},
      {&R::DeleteValue, R"({"key": "Software\\Acme\\App", "name": "Count"})", False},
      {&R::DeleteKey, R"({"key": "Software\\Acme"})", True}, // the whole branch
      {&R::KeyExist, R"({"key": "Software\\Acme\\App\\Deep"})", False},
      {&R::DeleteKey, R"({"key": "Software\\Acme"})", False},
      {&R::ValueExist, R"({"key": "Software\\Acme\\App", "name": "Text"})", False},
  };
  // ->* calls whichever operation the row names, with that row's request data.
  for (const Step &step : steps)
    EXPECT_EQ((Operations.*step.Operation)(Data(step.Data)), step.Expected) << step.Data;
}

// The values are written straight through platform::TRegistryStore on the same file, because the
// bridge only stores text. A later WriteValue replaces the typed value with a string.
TEST_F(RegistryOperationsTest, AValueThatIsNoStringIsAFailureNotSilence) {
  platform::TRegistryStore store(StorePath);
  ASSERT_TRUE(store.WriteValue("Software\\Acme", "Number", quint32(7)));
  ASSERT_TRUE(store.WriteValue("Software\\Acme", "Bytes", QByteArray("\x01\x02")));
  for (const char *name : {"Number", "Bytes"}) {
    const TBridgeReply reply = Operations.ReadValue(QJsonObject{{"key", "Software\\Acme"}, {"name", name}});
    EXPECT_FALSE(reply.Success) << name;
  }
  EXPECT_EQ(Operations.WriteValue(Data(R"({"key": "Software\\Acme", "name": "Number", "value": "now text"})")), True);
  EXPECT_EQ(Operations.ReadValue(Data(R"({"key": "Software\\Acme", "name": "Number"})")), Success("\"now text\""));
}

} // namespace
