/*
 * Checks TAppFileResolver against an in-memory archive and two temporary folders: the app folder
 * named in the form's properties, and another folder reached by absolute file addresses. Tests
 * change the shared TBrowserFormProperties after the resolver is built, and the resolver follows
 * ExeZip, AppDirPath and Restricted at each call. Resolve, Open, OpenOnDisk and Holds are checked
 * to agree on what is served. IsAppDocument is checked on which addresses belong to the app, and
 * AddressOfPath and PathOfAddress on turning paths into escaped file addresses and back.
 */
#include "FakeAppFiles.h"
#include "support/TestSupport.h"
#include "runtime/host/AppFileResolver.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace vantorel;

namespace {

class AppFileResolverTest : public ::testing::Test {
protected:
  // Archive members sit under "myapp/". both.txt is put in both the archive and the folder with
  // different contents, so a test can tell which source answered. css/site.css exists only in the
  // folder.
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
    App.ExeZip = &Archive;
    App.AppDirName = QStringLiteral("myapp");
    App.AppDirPath = AppDir.path() + '/';
  }

  QTemporaryDir AppDir, OtherDir;
  test::TFakeAppFiles Archive;
  TBrowserFormProperties App;
  // Declared after App, so App is constructed first. The resolver sees later changes to App, which
  // several tests rely on.
  TAppFileResolver Resolver{App};
};

// Query and fragment are dropped, the scheme and path match in any ASCII case, and escapes are
// decoded before lookup. The MIME type follows the extension in any case (.MJS gives
// text/javascript). both.txt shows the archive wins over the folder.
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

// Empty and folder paths, other schemes, a trailing lone % and escapes that decode to NUL, newline
// or DEL are all refused, even where the plain name exists.
TEST_F(AppFileResolverTest, LeavesUnknownFilesAndOtherAddressesToTheBrowser) {
  for (const QString address :
       {"file:///missing.html", "file:///", "file:///css/", "https://example.com/index.html", "about:blank",
        "file:///my page.html%", "file:///index.html%00.png", "file:///css/site.css%0A", "file:///both.txt%7F"}) {
    EXPECT_FALSE(Resolver.Resolve(address)) << address.toStdString();
    EXPECT_FALSE(Resolver.Holds(address)) << address.toStdString();
  }
}

// A file on disk under the name of an unreadable member is not the app's: it would be shown as the app's own page.
TEST_F(AppFileResolverTest, AMemberThatCannotBeReadIsNeverTakenFromTheDisk) {
  const QString absolute = QUrl::fromLocalFile(OtherDir.path() + "/abs file é.txt").toString(QUrl::FullyEncoded);
  for (const QString &address : {QString("file:///css/site.css"), absolute}) {
    Archive.AddUnreadable("myapp/" + TAppFileResolver::PathOfAddress(address));
    EXPECT_TRUE(Resolver.IsAppDocument(address)) << address.toStdString();
    EXPECT_FALSE(Resolver.Resolve(address)) << address.toStdString();
    EXPECT_FALSE(Resolver.Open(address)) << address.toStdString();
  }
}

// What documents from outside the app may read: the disk as the resolver finds it there, the archive never.
TEST_F(AppFileResolverTest, OnDiskLeavesTheArchiveOut) {
  // The "nothing" response makes a miss visible as a value. index.html exists only in the archive,
  // so the disk finds nothing there, and both.txt gets the folder copy despite the archive's.
  const auto bytes = [this](const QString &address) {
    return Resolver.OpenOnDisk(address).value_or(TAppFileResponse{"nothing", {}, nullptr}).Bytes;
  };
  EXPECT_EQ(bytes("file:///both.txt"), "from folder");
  EXPECT_EQ(bytes("file:///css/site.css"), "from folder");
  EXPECT_EQ(bytes("file:///index.html"), "nothing");
}

// With ExeZip cleared, the same resolver reads the app folder and archive-only names such as
// index.html are gone.
TEST_F(AppFileResolverTest, WithoutArchiveReadsTheAppFolder) {
  App.ExeZip = nullptr;
  const auto response = Resolver.Resolve("file:///both.txt");
  ASSERT_TRUE(response);
  EXPECT_EQ(response->Bytes, "from folder");
  EXPECT_FALSE(Resolver.Resolve("file:///index.html"));
}

// Where only the folder's own files may be read, an absolute address, a link leading out of the folder, a hard link
// (a second name of a file that may lie anywhere) and a path climbing out of it find nothing, by every way of reading;
// the folder's files, symbolic links inside it included, still do.
TEST_F(AppFileResolverTest, OnlyTheFoldersOwnFilesWhereNothingOutsideIsServed) {
  App.ExeZip = nullptr;
  App.Restricted = true;
  // 4 << 20 is 4 MiB of 'x'.
  test::WriteAll(OtherDir.path() + "/large.bin", QByteArray(4 << 20, 'x'));
  test::WriteAll(AppDir.path() + "/twin.txt", "two names");
  ASSERT_TRUE(QFile::link(OtherDir.path() + "/abs file é.txt", AppDir.path() + "/out.txt"));
  ASSERT_TRUE(QFile::link(OtherDir.path() + "/large.bin", AppDir.path() + "/large.bin"));
  ASSERT_TRUE(QFile::link(AppDir.path() + "/css/site.css", AppDir.path() + "/in.css"));
  // ::link makes hard links. twin.txt gets its second name inside the folder and is still refused
  // below, so having a second name is enough, wherever that name lies.
  ASSERT_EQ(::link(QFile::encodeName(OtherDir.path() + "/abs file é.txt").constData(),
                   QFile::encodeName(AppDir.path() + "/hard.txt").constData()),
            0);
  ASSERT_EQ(::link(QFile::encodeName(OtherDir.path() + "/large.bin").constData(),
                   QFile::encodeName(AppDir.path() + "/hard.bin").constData()),
            0);
  ASSERT_EQ(::link(QFile::encodeName(AppDir.path() + "/twin.txt").constData(),
                   QFile::encodeName(AppDir.path() + "/css/twin.txt").constData()),
            0);
  // Both QTemporaryDirs are made in the same temporary location, so ../ plus this name from the
  // app folder's root reaches the other folder.
  const QString outsideName = QFileInfo(OtherDir.path()).fileName();
  const struct {
    QString Address;
    bool Served;
  } rows[] = {
      {QUrl::fromLocalFile(OtherDir.path() + "/abs file é.txt").toString(QUrl::FullyEncoded), false},
      {"file:///out.txt", false},
      {"file:///large.bin", false},
      {"file:///hard.txt", false},
      {"file:///hard.bin", false},
      {"file:///twin.txt", false},
      {"file:///../" + outsideName + "/abs%20file%20%C3%A9.txt", false},
      {"file:///css/site.css", true},
      {"file:///in.css", true},
  };
  // Every row goes through all four ways of reading, so none serves what another refuses.
  for (const auto &row : rows) {
    SCOPED_TRACE(row.Address.toStdString());
    EXPECT_EQ(Resolver.Holds(row.Address), row.Served);
    EXPECT_EQ(Resolver.Resolve(row.Address).has_value(), row.Served);
    EXPECT_EQ(Resolver.Open(row.Address).has_value(), row.Served);
    EXPECT_EQ(Resolver.OpenOnDisk(row.Address).has_value(), row.Served);
  }
  // On the same resolver, lifting the restriction serves the hard link, the outward link and the
  // large file again, so the refusals above come from Restricted alone.
  App.Restricted = false;
  EXPECT_TRUE(Resolver.Resolve("file:///hard.txt"));
  EXPECT_TRUE(Resolver.Resolve("file:///out.txt"));
  EXPECT_TRUE(Resolver.Open("file:///large.bin"));
}

// The host may point its form at another folder while pages are shown: the next request reads from there.
TEST_F(AppFileResolverTest, ReadsTheFolderOfTheMomentAtEachRequest) {
  App.ExeZip = nullptr;
  test::WriteAll(OtherDir.path() + "/both.txt", "from the other folder");
  ASSERT_EQ(Resolver.Resolve("file:///both.txt").value_or(TAppFileResponse{}).Bytes, "from folder");
  App.AppDirPath = OtherDir.path() + '/';
  EXPECT_EQ(Resolver.Resolve("file:///both.txt").value_or(TAppFileResponse{}).Bytes, "from the other folder");
  EXPECT_TRUE(Resolver.IsAppDocument("file:///both.txt"));
  EXPECT_FALSE(Resolver.Holds("file:///css/site.css")) << "a file of the old folder";
}

// AddressOfPath escapes space, #, ?, % and non-ASCII UTF-8 bytes so they are not taken as query,
// fragment or escape. For example, the path "/a/%20literal.html" becomes "%2520", and
// PathOfAddress decodes it back to the literal "%20" without the leading slash.
TEST_F(AppFileResolverTest, AddressesOfPlainPathsGiveTheSamePathBack) {
  struct Case {
    QString Path;
    QString Address;
  };
  const Case cases[] = {
      {"index.html", "file:///index.html"},
      {"/opt/Help/en-US/index.html", "file:///opt/Help/en-US/index.html"},
      {"/home/me/my #1 app?/100% done.html", "file:///home/me/my%20%231%20app%3F/100%25%20done.html"},
      {"café/日本 #.html", "file:///caf%C3%A9/%E6%97%A5%E6%9C%AC%20%23.html"},
      {"/a/%20literal.html", "file:///a/%2520literal.html"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Path.toStdString());
    EXPECT_EQ(TAppFileResolver::AddressOfPath(c.Path), c.Address);
    const QString relative = c.Path.startsWith('/') ? c.Path.mid(1) : c.Path;
    EXPECT_EQ(TAppFileResolver::PathOfAddress(c.Address), relative);
  }
  // What the engine makes of it: the same file.
  const QString path = OtherDir.path() + "/my #1 app?/100% done.html";
  EXPECT_EQ(QUrl(TAppFileResolver::AddressOfPath(path)).toLocalFile(), path);
}

// Only the app's own files may carry the page object: the archive's app folder, or the app folder when there is
// no archive. What the resolver also serves from beside the program or from anywhere else is not the app's.
TEST_F(AppFileResolverTest, TellsTheAppsOwnDocumentsApart) {
  test::WriteAll(AppDir.path() + "/sub/page.html", "in the folder");
  ASSERT_TRUE(QFile::link(OtherDir.path() + "/abs file é.txt", AppDir.path() + "/link.html"));
  const QString outside = QUrl::fromLocalFile(OtherDir.path() + "/abs file é.txt").toString(QUrl::FullyEncoded);
  // sub/../../ climbs from the app folder to its parent and then into the other folder.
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
    App.ExeZip = c.WithArchive ? &Archive : nullptr;
    EXPECT_EQ(Resolver.IsAppDocument(c.Address), c.Own) << c.Address.toStdString();
  }
}

} // namespace
