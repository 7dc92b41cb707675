/*
 * Tests TShownPath::Of, which turns a path into display text wrapped in the isolate marks U+2068
 * and U+2069. Each control, direction or separator character is written as <U+XXXX>. Given a
 * length, Of cuts the middle of a long path with a single ellipsis.
 */
#include "ide/dialogs/ShownPath.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace vantorel::ide;

namespace {

// Every shown path starts with Isolate and ends with PopIsolate, so its text cannot change the
// direction of the sentence around it.
const QString Isolate = QStringLiteral("\u2068"), PopIsolate = QStringLiteral("\u2069");

// Nothing of a folder's name can break the sentence around it, hide a character or turn the text around.
TEST(ShownPathTest, ShowsEveryCharacterAndIsolatesThePath) {
  const struct {
    const char *Name;
    QString Path, Shown;
  } rows[] = {
      {"plain", "/home/me/My Project", "/home/me/My Project"},
      {"line breaks and quotes", "/tmp/x\"\n\nThis is the Gallery sample.\r\nAnswer Yes",
       "/tmp/x\"<U+000A><U+000A>This is the Gallery sample.<U+000D><U+000A>Answer Yes"},
      {"other controls", QString("/a\tb") + QChar(0x7F) + QChar(0x85) + QChar(0) + "c",
       "/a<U+0009>b<U+007F><U+0085><U+0000>c"},
      {"direction marks", QString("/home/me/") + QChar(0x202E) + "fdp.exe" + QChar(0x200F) + QChar(0x2066),
       "/home/me/<U+202E>fdp.exe<U+200F><U+2066>"},
      {"separators", QString("/a") + QChar(0x2028) + "b" + QChar(0x2029), "/a<U+2028>b<U+2029>"},
      {"right-to-left name", QString::fromUtf8("/home/me/מסמכים"), QString::fromUtf8("/home/me/מסמכים")},
      {"outside the basic plane", QString::fromUtf8("/home/me/\U0001F600"), QString::fromUtf8("/home/me/\U0001F600")},
  };
  // Letters of right-to-left scripts and characters outside the basic plane come out unchanged;
  // only the kinds listed in the earlier rows are written as codes.
  for (const auto &row : rows) {
    SCOPED_TRACE(row.Name);
    EXPECT_EQ(TShownPath::Of(row.Path).toStdString(), (Isolate + row.Shown + PopIsolate).toStdString());
  }
}

// A long path keeps its start (where it really lies) and its end, cut in the middle within the length, never
// inside a character's code.
TEST(ShownPathTest, CutsALongPathInTheMiddle) {
  const QString start = "/home/me/Downloads/", end = "/Projects/Mine";
  const struct {
    const char *Name;
    QString Path;
  } rows[] = {
      {"letters", start + QString(300, 'x') + end},
      {"line breaks", start + QString(300, '\n') + end},
      {"mixed", start + QString("a\n").repeated(150) + end},
  };
  for (const auto &row : rows) {
    SCOPED_TRACE(row.Name);
    // 60 limits the text between the two marks.
    const QString shown = TShownPath::Of(row.Path, 60);
    ASSERT_TRUE(shown.startsWith(Isolate) && shown.endsWith(PopIsolate));
    // Drops the one-character marks at both ends.
    const QString inner = shown.mid(1, shown.size() - 2);
    EXPECT_LE(inner.size(), 60);
    // Requiring at least 50 of the 60 characters rules out cutting far more than needed.
    EXPECT_GE(inner.size(), 50) << "cut far shorter than asked";
    EXPECT_TRUE(inner.startsWith(start)) << inner.toStdString();
    EXPECT_TRUE(inner.endsWith(end)) << inner.toStdString();
    EXPECT_EQ(inner.count(QChar(0x2026)), 1);
    // Once whole codes are removed, any leftover "<" or ">" would be a code the ellipsis cut
    // through.
    const QString withoutCodes = QString(inner).remove(QRegularExpression("<U\\+[0-9A-F]{4}>"));
    EXPECT_FALSE(withoutCodes.contains('<') || withoutCodes.contains('>') || withoutCodes.contains('\n'))
        << inner.toStdString();
  }
  const QString fits = start + end;
  // A path exactly at the limit is shown whole, with no ellipsis.
  EXPECT_EQ(TShownPath::Of(fits, fits.size()), Isolate + fits + PopIsolate);
}

} // namespace
