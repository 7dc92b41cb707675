/*
 * Checks the file-backed registry store on a fresh temporary folder per test: typed values, key
 * and value names matched regardless of letter case, deletion of values and whole branches, a
 * nesting limit, owner-only permissions, a damaged or unopenable file, and writes from several
 * processes at once. A second TRegistryStore opened on the same path shows which changes reached
 * the file.
 */
#include "platform/RegistryStore.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace vantorel::platform;
using vantorel::test::ReadAll;
using vantorel::test::WriteAll;

namespace {

// Store is initialised from StorePath, so it must be declared after Dir: members are built in
// declaration order.
class RegistryStoreTest : public ::testing::Test {
protected:
  QTemporaryDir Dir;
  // The store subfolder does not exist beforehand, so the first successful write has to create it.
  QString StorePath() const { return Dir.filePath(QStringLiteral("store/HKEY_CURRENT_USER.json")); }
  TRegistryStore Store{StorePath()};
};

} // namespace

TEST_F(RegistryStoreTest, ValuesKeepTheirTypeAndNamesIgnoreLetterCase) {
  // The explicit length keeps the leading zero byte and the 0xFF inside the 8 bytes.
  const QByteArray bytes("\0\x01\xFF tail", 8);
  ASSERT_TRUE(Store.WriteValue("Software\\Keldane\\Vantorel\\Options", "Language", QStringLiteral("de-DE")));
  // Leading and trailing backslashes and other letter case reach the same key as
  // "Software\\Keldane\\Numbers"; 4294967295 is the largest quint32 and must come back exactly.
  ASSERT_TRUE(Store.WriteValue("\\software\\KELDANE\\Numbers\\", "Count", quint32(4294967295u)));
  ASSERT_TRUE(Store.WriteValue("Software\\Keldane\\Numbers", "Raw", bytes));

  TRegistryStore reopened(StorePath());
  EXPECT_EQ(reopened.ReadString("SOFTWARE\\keldane\\vantorel\\OPTIONS", "language"), QStringLiteral("de-DE"));
  EXPECT_EQ(reopened.ReadValue("Software\\Keldane\\Numbers", "count"), TRegistryValue(quint32(4294967295u)));
  EXPECT_EQ(reopened.ReadValue("Software\\Keldane\\Numbers", "Raw"), TRegistryValue(bytes));
  // A binary value is not returned as a string.
  EXPECT_EQ(reopened.ReadString("Software\\Keldane\\Numbers", "Raw"), std::nullopt);
  EXPECT_TRUE(reopened.KeyExists("Software\\Keldane"));
  // The empty path is the root, which always exists.
  EXPECT_TRUE(reopened.KeyExists(""));

  // A value of another type is replaced, keeping the name's first spelling.
  ASSERT_TRUE(Store.WriteValue("Software\\Keldane\\Numbers", "COUNT", QStringLiteral("text")));
  EXPECT_EQ(Store.ReadString("Software\\Keldane\\Numbers", "Count"), QStringLiteral("text"));
  // The file shows the name is still spelled as first written, not as in the latest write.
  EXPECT_TRUE(ReadAll(StorePath()).contains("\"Count\""));
}

TEST_F(RegistryStoreTest, MissingKeysAndValuesReadAsNothing) {
  EXPECT_FALSE(Store.KeyExists("Software"));
  EXPECT_EQ(Store.ReadValue("Software", "x"), std::nullopt);
  // Reads alone never create the file.
  EXPECT_FALSE(QFile::exists(StorePath()));
  ASSERT_TRUE(Store.WriteValue("Software\\A", "x", QStringLiteral("1")));
  EXPECT_FALSE(Store.KeyExists("Software\\B"));
  EXPECT_FALSE(Store.ValueExists("Software\\A", "y"));
  EXPECT_TRUE(Store.ValueExists("Software\\A", "X"));
  // Only backslashes separate keys, so a forward slash makes a different key.
  EXPECT_FALSE(Store.KeyExists("Software/A"));
}

TEST_F(RegistryStoreTest, DeletingValuesAndWholeBranches) {
  ASSERT_TRUE(Store.WriteValue("Software\\App\\Deep\\Deeper", "v", QStringLiteral("1")));
  ASSERT_TRUE(Store.WriteValue("Software\\App", "v", QStringLiteral("2")));
  ASSERT_TRUE(Store.WriteValue("Software\\Other", "v", QStringLiteral("3")));

  EXPECT_FALSE(Store.DeleteValue("Software\\App", "missing"));
  EXPECT_FALSE(Store.DeleteValue("Software\\Missing", "v"));
  EXPECT_TRUE(Store.DeleteValue("software\\app\\deep\\deeper", "V"));
  // Deleting the last value of a key leaves the key itself.
  EXPECT_TRUE(Store.KeyExists("Software\\App\\Deep\\Deeper"));

  // Deleting a key removes its whole branch; deleting it again reports false, and siblings stay.
  EXPECT_TRUE(Store.DeleteKey("SOFTWARE\\APP"));
  EXPECT_FALSE(Store.KeyExists("Software\\App"));
  EXPECT_FALSE(Store.KeyExists("Software\\App\\Deep"));
  EXPECT_FALSE(Store.DeleteKey("Software\\App"));
  EXPECT_EQ(Store.ReadString("Software\\Other", "v"), QStringLiteral("3"));

  // The root cannot be deleted, whether named "" or "\\".
  EXPECT_FALSE(Store.DeleteKey(""));
  EXPECT_FALSE(Store.DeleteKey("\\"));
  EXPECT_TRUE(Store.KeyExists("Software"));
}

// Keys nest in the store's file: one too deep for it to read back is refused, and everything stored stays.
TEST_F(RegistryStoreTest, KeysTooDeepToStoreAreRefusedAndLoseNothing) {
  ASSERT_TRUE(Store.WriteValue("Software\\App", "Kept", QStringLiteral("yes")));
  // 500 nested keys, the trailing backslash ignored, is the deepest accepted, and it survives a
  // reopen.
  const QString deepest = QStringLiteral("k\\").repeated(500);
  EXPECT_TRUE(Store.WriteValue(deepest, "Deep", QStringLiteral("ok")));
  EXPECT_EQ(TRegistryStore(StorePath()).ReadString(deepest, "Deep"), QStringLiteral("ok"));
  // One level more, or 300000, is refused without touching the file.
  for (const QString &tooDeep : {deepest + "k", QStringLiteral("k\\").repeated(300000)}) {
    EXPECT_FALSE(Store.WriteValue(tooDeep, "Deep", QStringLiteral("no")));
    EXPECT_FALSE(Store.KeyExists(tooDeep));
  }
  EXPECT_EQ(TRegistryStore(StorePath()).ReadString("Software\\App", "Kept"), QStringLiteral("yes"));
  EXPECT_TRUE(Store.WriteValue("Software\\App", "Next", QStringLiteral("written")));
  // The refusals must not have left the file looking unreadable, which would put it aside on the
  // next write and lose the deep value.
  EXPECT_EQ(Store.ReadString(deepest, "Deep"), QStringLiteral("ok")) << "the store was put aside";
}

TEST_F(RegistryStoreTest, TheStoreIsOwnerOnly) {
  ASSERT_TRUE(Store.WriteValue("Software", "Secret", QStringLiteral("s")));
  // Only the permission bits are compared: read and write for the owner, nothing for anyone else.
  struct stat status{};
  ASSERT_EQ(::stat(QFile::encodeName(StorePath()).constData(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u);
}

// Writing into a store file that cannot be read must not replace the user's values by this one change.
TEST_F(RegistryStoreTest, AnUnreadableStoreIsKeptAsideBeforeTheNextWrite) {
  // A JSON object cut off before its end.
  WriteAll(StorePath(), "{\"Format\": \"Vantorel registry 1\", \"Root\": {");
  // A file that cannot be parsed reads as an empty store.
  EXPECT_FALSE(Store.KeyExists("Software"));
  ASSERT_TRUE(Store.WriteValue("Software", "v", QStringLiteral("new")));
  // The unreadable bytes are moved unchanged to a ".bad" file beside the store before the new file
  // is written.
  EXPECT_EQ(ReadAll(StorePath() + ".bad"), "{\"Format\": \"Vantorel registry 1\", \"Root\": {");
  EXPECT_EQ(Store.ReadString("Software", "v"), QStringLiteral("new"));
}

// A store that exists but cannot be opened now is not put aside: the write fails and the file stays.
TEST_F(RegistryStoreTest, AStoreThatCannotBeOpenedFailsTheWriteAndStays) {
  ASSERT_TRUE(QDir().mkpath(StorePath())); // opens for no one, root included
  EXPECT_FALSE(Store.WriteValue("Software", "v", QStringLiteral("new")));
  EXPECT_TRUE(QFileInfo(StorePath()).isDir());
  EXPECT_FALSE(QFileInfo::exists(StorePath() + ".bad"));
}

// Two helper processes write a0..a149 and b0..b149 while this process writes c0..c149 into the
// same key; a write based on a stale copy of the file would drop the others' values, so all 450
// must be present at the end.
TEST_F(RegistryStoreTest, SeveralProcessesWritingAtOnceLoseNothing) {
  constexpr int perWriter = 150;
  std::vector<std::unique_ptr<QProcess>> writers;
  for (const char *prefix : {"a", "b"}) {
    auto writer = std::make_unique<QProcess>();
    writer->start(QStringLiteral(VANTOREL_REGISTRY_WRITER),
                  {StorePath(), "Software\\Shared", prefix, QString::number(perWriter)});
    ASSERT_TRUE(writer->waitForStarted()) << writer->errorString().toStdString();
    writers.push_back(std::move(writer));
  }
  for (int i = 0; i < perWriter; ++i)
    ASSERT_TRUE(Store.WriteValue("Software\\Shared", "c" + QString::number(i), QString::number(i)));
  for (auto &writer : writers) {
    ASSERT_TRUE(writer->waitForFinished(60000));
    EXPECT_EQ(writer->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(writer->exitCode(), 0) << writer->readAllStandardError().toStdString();
  }
  int missing = 0;
  for (const char *prefix : {"a", "b", "c"})
    for (int i = 0; i < perWriter; ++i)
      if (Store.ReadString("Software\\Shared", prefix + QString::number(i)) != QString::number(i))
        ++missing;
  EXPECT_EQ(missing, 0);
}
