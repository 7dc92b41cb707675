#include "support/TestSupport.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>
#include <gtest/gtest.h>

using namespace vantorel::test;

namespace {

// The pages the IDE opens, as installed beside its programs.
const QStringList InstalledPages = {"Help/en-US/index.html",        "Help/en-US/program-options.html",
                                    "Help/en-US/app-options.html",  "Help/en-US/edge-installer.html",
                                    "Help/en-US/cli-compiler.html", "Welcome/en-US/index.html",
                                    "About/en-US/index.html",       "AITools/Chat/en-US/index.html"};

QString PageText(const QString &relativePath) { return QString::fromUtf8(ReadAll(DistDir() + relativePath)); }

QSet<QString> Anchors(const QString &html) {
  QSet<QString> ids;
  static const QRegularExpression id(QStringLiteral(R"re(\sid\s*=\s*"([^"]+)")re"));
  for (auto match = id.globalMatch(html); match.hasNext();)
    ids.insert(match.next().captured(1));
  return ids;
}

// Every address a page or stylesheet loads or links to: attributes and CSS urls.
QStringList References(const QString &text) {
  static const QRegularExpression reference(
      QStringLiteral(R"re((?:\s(?:src|href)\s*=\s*["']|url\(\s*["']?|@import\s+["'])([^"'\s)>]*))re"),
      QRegularExpression::CaseInsensitiveOption);
  QStringList found;
  for (auto match = reference.globalMatch(text); match.hasNext();)
    found << match.next().captured(1);
  return found;
}

QStringList PageFolderFiles() {
  QStringList files;
  for (const char *folder : {"Help", "Welcome", "About", "AITools"})
    for (QDirIterator it(DistDir() + folder, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
      files << it.next();
  return files;
}

} // namespace

// The panes open these pages and watch their titles: each must be installed and name the title its script sets.
TEST(InstalledPages, EveryPageIsInstalledWithItsTitle) {
  for (const QString &page : InstalledPages) {
    SCOPED_TRACE(page.toStdString());
    ASSERT_TRUE(QFileInfo(DistDir() + page).isFile());
    EXPECT_TRUE(PageText(page).contains(QRegularExpression(QStringLiteral(R"re(<html[^>]*\sdata-title="[^"]+")re"))));
  }
}

// F1 in an options pane opens its help page at the anchor of the options tab on show.
TEST(InstalledPages, OptionsHelpHoldsAnAnchorForEveryTab) {
  const struct {
    const char *Page;
    QStringList Anchors;
  } cases[] = {
      {"Help/en-US/app-options.html",
       {"interface-options", "information-options", "contents-options", "window-options", "compilation-options",
        "signing-options", "edge-installer-options", "security-options", "javascript-options", "arguments-options"}},
      {"Help/en-US/program-options.html",
       {"interface-options", "behaviour-options", "signing-options", "aitools-options", "aitools-options-ollama-ai",
        "aitools-options-open-ai"}},
  };
  for (const auto &c : cases) {
    const QSet<QString> present = Anchors(PageText(QString::fromLatin1(c.Page)));
    for (const QString &anchor : c.Anchors)
      EXPECT_TRUE(present.contains(anchor)) << c.Page << " #" << anchor.toStdString();
  }
}

// The pages work offline and in a plain desktop browser: nothing comes from the web, and every file or anchor they
// point to is installed with them.
TEST(InstalledPages, PagesLoadNothingFromTheWebAndLinkOnlyToInstalledTargets) {
  const QStringList files = PageFolderFiles();
  ASSERT_FALSE(files.isEmpty());
  for (const QString &file : files) {
    if (!file.endsWith(QLatin1String(".html")) && !file.endsWith(QLatin1String(".css")) &&
        !file.endsWith(QLatin1String(".js")))
      continue;
    SCOPED_TRACE(file.toStdString());
    const QString text = QString::fromUtf8(ReadAll(file));
    for (const QString &reference : References(text)) {
      const QUrl url(reference);
      EXPECT_TRUE(url.scheme().isEmpty() && url.host().isEmpty()) << "outside address " << reference.toStdString();
      if (!url.scheme().isEmpty() || !url.host().isEmpty())
        continue;
      const QString target = url.path().isEmpty() ? file : QFileInfo(file).dir().filePath(url.path());
      ASSERT_TRUE(QFileInfo(target).isFile()) << "missing " << reference.toStdString();
      if (url.hasFragment()) {
        EXPECT_TRUE(Anchors(QString::fromUtf8(ReadAll(target))).contains(url.fragment()))
            << "missing anchor " << reference.toStdString();
      }
    }
  }
}

// The Help menu opens the product history and licence as they are installed; the licence points to the icons'
// own licence beside them.
TEST(InstalledPages, HistoryAndLicenceAreInstalled) {
  for (const char *document : {"Documents/History.txt", "Documents/License.txt"}) {
    SCOPED_TRACE(document);
    EXPECT_TRUE(QFileInfo(DistDir() + document).size() > 0);
  }
  EXPECT_TRUE(PageText("Documents/License.txt").contains("Images/Actions/COPYING"));
  EXPECT_TRUE(QFileInfo(DistDir() + "Images/Actions/COPYING").isFile());
}
