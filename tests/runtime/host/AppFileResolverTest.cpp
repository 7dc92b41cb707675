#include "FakeAppFiles.h"
#include "support/TestSupport.h"
#include "runtime/host/AppFileResolver.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

using namespace vantorel;

namespace {

class AppFileResolverTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(AppDir.isValid() && OtherDir.isValid());
    Archive.Add(QStringLiteral("myapp/index.html"), "archive index");
    Archive.Add(QStringLiteral("myapp/my page.html"), "spaced");
    Archive.Add(QStringLiteral("myapp/café/日本.html"), "unicode");
    Archive.Add(QStringLiteral("myapp/lib/mod.MJS"), "export default 1;");
    Archive.Add(QStringLiteral("myapp/img/logo.png"), "png");
    Archive.Add(QStringLiteral("myapp/both.txt"), "from archive");
    test::WriteAll(AppDir.path() + "/css/site.css", "from folder");
    test::WriteAll(AppDir.path() + "/both.txt", "from folder");
    test::WriteAll(OtherDir.path() + "/abs file é.txt", "absolute");
    Resolver.ExeZip = &Archive;
    Resolver.AppDirName = QStringLiteral("myapp");
    Resolver.AppDirPath = AppDir.path() + '/';
  }

  QTemporaryDir AppDir, OtherDir;
  test::TFakeAppFiles Archive;
  TAppFileResolver Resolver;
};

TEST_F(AppFileResolverTest, AnswersFromArchiveThenFolderThenAbsolutePath) {
  const QString absolute = QUrl::fromLocalFile(OtherDir.path() + "/abs file é.txt").toString(QUrl::FullyEncoded);
  struct Case {
    QString Address;
    QByteArray Bytes;
    QString Mime;
  };
  const Case cases[] = {
      {"file:///index.html?lang=en", "archive index", "text/html"},
      {"file:///index.html#top", "archive index", "text/html"},
      {"FILE:///Index.HTML", "archive index", "text/html"},
      {"file:///my%20page.html", "spaced", "text/html"},
      {"file:///caf%C3%A9/%E6%97%A5%E6%9C%AC.html", "unicode", "text/html"},
      {"file:///lib/mod.MJS", "export default 1;", "text/javascript"},
      {"file:///img/logo.png", "png", "image/png"},
      {"file:///css/site.css", "from folder", "text/css"},
      {"file:///both.txt", "from archive", "text/plain"},
      {absolute, "absolute", "text/plain"},
  };
  for (const Case &c : cases) {
    const auto response = Resolver.Resolve(c.Address);
    ASSERT_TRUE(response) << c.Address.toStdString();
    EXPECT_TRUE(Resolver.Holds(c.Address)) << c.Address.toStdString();
    EXPECT_EQ(response->Bytes, c.Bytes) << c.Address.toStdString();
    EXPECT_EQ(response->MimeType, c.Mime) << c.Address.toStdString();
  }
}

TEST_F(AppFileResolverTest, LeavesUnknownFilesAndOtherAddressesToTheBrowser) {
  for (const QString address : {"file:///missing.html", "file:///", "file:///css/", "https://example.com/index.html",
                                "about:blank", "file:///my page.html%", "file:///index.html%00.png",
                                "file:///css/site.css%0A", "file:///both.txt%7F"}) {
    EXPECT_FALSE(Resolver.Resolve(address)) << address.toStdString();
    EXPECT_FALSE(Resolver.Holds(address)) << address.toStdString();
  }
}

TEST_F(AppFileResolverTest, WithoutArchiveReadsTheAppFolder) {
  Resolver.ExeZip = nullptr;
  const auto response = Resolver.Resolve("file:///both.txt");
  ASSERT_TRUE(response);
  EXPECT_EQ(response->Bytes, "from folder");
  EXPECT_FALSE(Resolver.Resolve("file:///index.html"));
}

// Only the app's own files may carry the page object: the archive's app folder, or the app folder when there is
// no archive. What the resolver also serves from beside the program or from anywhere else is not the app's.
TEST_F(AppFileResolverTest, TellsTheAppsOwnDocumentsApart) {
  test::WriteAll(AppDir.path() + "/sub/page.html", "in the folder");
  ASSERT_TRUE(QFile::link(OtherDir.path() + "/abs file é.txt", AppDir.path() + "/link.html"));
  const QString outside = QUrl::fromLocalFile(OtherDir.path() + "/abs file é.txt").toString(QUrl::FullyEncoded);
  const QString dotted = "file:///sub/../../" + QFileInfo(OtherDir.path()).fileName() + "/abs%20file%20%C3%A9.txt";
  struct Case {
    const char *Why;
    bool WithArchive;
    QString Address;
    bool Own;
  };
  const Case cases[] = {
      {"archive member", true, "file:///index.html?lang=en", true},
      {"archive member, escaped", true, "file:///my%20page.html", true},
      {"beside the program", true, "file:///css/site.css", false},
      {"absolute path", true, outside, false},
      {"missing", true, "file:///missing.html", false},
      {"dots in the member name", true, "file:///img/../index.html", false},
      {"not a file address", true, "vkrapp://app/index.html", false},
      {"folder file", false, "file:///sub/page.html", true},
      {"archive member without archive", false, "file:///index.html", false},
      {"dots out of the folder", false, dotted, false},
      {"link out of the folder", false, "file:///link.html", false},
      {"the folder itself", false, "file:///sub", false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Why);
    Resolver.ExeZip = c.WithArchive ? &Archive : nullptr;
    EXPECT_EQ(Resolver.IsAppDocument(c.Address), c.Own) << c.Address.toStdString();
  }
}

} // namespace
