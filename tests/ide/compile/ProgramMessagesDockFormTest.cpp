/*
 * Tests the program messages dock through its public methods and actions. Lines added with Info go
 * under an "Information" root. Lines added with Compiler or Error go under a "Compilation" root,
 * prefixed with the clock's time. ResetCompilation drops that root. The fixture builds a fake
 * clock before the form, so every timestamp the form reads is fixed. Copying and saving are
 * checked through the clipboard text they leave, a file dialog answered by a callback, and a
 * recording shell that notes what the form asks to open.
 */
#include "ide/compile/ProgramMessagesDockForm.h"

#include "FakeClock.h"
#include "platform/DesktopShell.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace vantorel;
using namespace vantorel::ide;
using vantorel::ide::test::TFakeClock;
using vantorel::test::ReadAll;
using vantorel::test::Utf16LeWithBom;

namespace {

const QDateTime Noon(QDate(2026, 12, 12), QTime(12, 34, 56, 789));

// Records what would have been opened with the user's preferred program.
class TRecordingShell final : public platform::TDesktopShell {
public:
  // Records the target and reports success, so the form carries on as if the file had been opened.
  bool Open(const QString &Target) override {
    Opened.append(Target);
    return true;
  }
  bool ShowItem(const QString &) override { return true; }

  QStringList Opened;
  // While this object lives it takes the place of the desktop shell, so a test that declares one
  // sees in Opened every target the form asked to open.
  TScopedReplacement FReplacement{*this};
};

// Every root followed by its lines, the lines indented by a tab.
QStringList TreeLines(const QTreeWidget &tree) {
  QStringList lines;
  for (int i = 0; i < tree.topLevelItemCount(); ++i) {
    lines.append(tree.topLevelItem(i)->text(0));
    // Only roots and their direct children are read; any deeper item would not appear in the list.
    for (int j = 0; j < tree.topLevelItem(i)->childCount(); ++j)
      lines.append('\t' + tree.topLevelItem(i)->child(j)->text(0));
  }
  return lines;
}

// The save dialog, answered as the user would.
void AnswerFileDialog(std::function<void(QFileDialog &)> Answer) {
  // The callback runs on the next dialog the form opens. A dialog that is not a file dialog fails
  // the assertion, which returns from the lambda before Answer is called.
  vantorel::test::AnswerNextDialog([Answer](QDialog &dialog) {
    auto *fileDialog = qobject_cast<QFileDialog *>(&dialog);
    ASSERT_NE(fileDialog, nullptr);
    Answer(*fileDialog);
  });
}

class ProgramMessagesDockFormTest : public ::testing::Test {
protected:
  // Declared before Form, so the fake clock is in place when the form is built and outlives it,
  // since members are destroyed in reverse order. With a step of zero, every reading gives the
  // same moment, so every compiler line carries 12:34:56:789.
  TFakeClock Clock{Noon};
  TProgramMessagesDockForm Form;
  QTreeWidget &Tree() { return *Form.MessagesTreeView(); }
};

TEST_F(ProgramMessagesDockFormTest, LinesGoUnderTheirRootsInTheirFormats) {
  Form.Info("Program starts at 12:34:56.000");
  Form.Compiler("Compile starts at 12:34:56.789");
  Form.Info("Compilation"); // reads like a root, but is an information line
  // Error lines share the Compilation root and the time prefix with compiler lines, as the
  // expected list shows.
  Form.Error("Error: This app do not have any existing index.html file.");
  EXPECT_EQ(TreeLines(Tree()),
            QStringList({"Information", "\tProgram starts at 12:34:56.000", "\tCompilation", "Compilation",
                         "\t12:34:56:789 :: Compile starts at 12:34:56.789",
                         "\t12:34:56:789 :: Error: This app do not have any existing index.html file."}));
  EXPECT_TRUE(Tree().topLevelItem(0)->isExpanded());
  EXPECT_TRUE(Tree().topLevelItem(1)->isExpanded());
}

// The variants with a format and its values give the lines of the formatted text.
TEST_F(ProgramMessagesDockFormTest, FormatsWithValuesGiveTheSameLines) {
  Form.Info("Program starts at %s", {"12:34:56.000"});
  // The value "a%s.js" comes out unchanged, so values are not themselves read as formats. Each %d
  // here takes a string value.
  Form.Compiler("Adding \"%s\" (%d of %d)", {"a%s.js", "1", "2"});
  Form.Error("Error: %s", {"no index.html"});
  EXPECT_EQ(TreeLines(Tree()),
            QStringList({"Information", "\tProgram starts at 12:34:56.000", "Compilation",
                         "\t12:34:56:789 :: Adding \"a%s.js\" (1 of 2)", "\t12:34:56:789 :: Error: no index.html"}));
}

TEST_F(ProgramMessagesDockFormTest, ResetKeepsOnlyTheInformation) {
  Form.Info("Program started.");
  Form.Compiler("first build");
  // Removes the Compilation root with its lines, keeps the Information lines, and collapses the
  // tree. The next Compiler call builds the root again, expanded.
  Form.ResetCompilation();
  EXPECT_EQ(TreeLines(Tree()), QStringList({"Information", "\tProgram started."}));
  EXPECT_FALSE(Tree().topLevelItem(0)->isExpanded()) << "the tree is collapsed";
  Form.Compiler("second build");
  EXPECT_EQ(TreeLines(Tree()),
            QStringList({"Information", "\tProgram started.", "Compilation", "\t12:34:56:789 :: second build"}));
  EXPECT_TRUE(Tree().topLevelItem(1)->isExpanded());
}

TEST_F(ProgramMessagesDockFormTest, LatestCompilerLineStaysInView) {
  // The small window makes the 60 lines overflow, so the view has to scroll for the last line to
  // be seen.
  Form.resize(400, 120);
  Form.show();
  for (int i = 0; i < 60; ++i)
    Form.Compiler(QString("step %1").arg(i));
  // As the user sees it: the view alone, left to its own timing.
  const QTreeWidget &view = *Form.findChild<QTreeWidget *>("MessagesTreeView");
  // qWaitFor keeps processing events while it polls, so scrolling the view defers to its own
  // timers still counts. The check fails once the default timeout passes.
  EXPECT_TRUE(QTest::qWaitFor([&] {
    const QTreeWidgetItem *root = view.topLevelItem(0);
    return root != nullptr && root->childCount() == 60 &&
           view.viewport()->rect().intersects(view.visualItemRect(root->child(59)));
  }));
}

TEST_F(ProgramMessagesDockFormTest, ReportCarriesEveryLineUnchanged) {
  Form.Info("Grüße, 東京 — ça va");
  Form.Compiler("Adding \"myapp/página.html\"");
  Form.CopyMessagesAction()->trigger();

  // The Generated line is built with the default locale, in short date and long time formats, so
  // the expectation holds under any locale.
  const QLocale locale;
  const QString rule(80, '-');
  // A blank line and an 80-dash rule frame the title block, then come the tree lines as TreeLines
  // gives them, then a footer between rules; all lines are joined with CRLF and end in one.
  const QString expected = QStringList({"",
                                        rule,
                                        "",
                                        "Keldane Vantorel compilation messages",
                                        "Generated: " + locale.toString(Noon.date(), QLocale::ShortFormat) + " " +
                                            locale.toString(Noon.time(), QLocale::LongFormat),
                                        "",
                                        rule,
                                        "",
                                        "",
                                        "Information",
                                        "\tGrüße, 東京 — ça va",
                                        "Compilation",
                                        "\t12:34:56:789 :: Adding \"myapp/página.html\"",
                                        "",
                                        "",
                                        rule,
                                        "",
                                        "Copyright (c) 2026 Keldane Vantorel",
                                        "",
                                        "More information at https://vantorel.keldane.example/",
                                        "",
                                        rule,
                                        ""})
                               .join("\r\n") +
                           "\r\n";
  EXPECT_EQ(QGuiApplication::clipboard()->text(), expected);
}

TEST_F(ProgramMessagesDockFormTest, SavedReportIsUtf16WithByteOrderMarkAndOpensAfterwards) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  TRecordingShell shell;
  Form.Info("Grüße, 東京");
  Form.CopyMessagesAction()->trigger();
  // The clipboard text after copying is the report that saving has to write.
  const QString report = QGuiApplication::clipboard()->text();

  AnswerFileDialog([&](QFileDialog &dialog) {
    EXPECT_EQ(dialog.windowTitle(), "Choose the location to the messages file");
    EXPECT_EQ(dialog.labelText(QFileDialog::Accept), "Save messages");
    EXPECT_EQ(dialog.nameFilters(), QStringList{"Text files (*.txt)"});
    EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
    // "Build report" has no extension; the expected file name shows that ".txt" is added.
    dialog.selectFile(dir.filePath("Build report"));
    // Calls the accept slot by name, as pressing Save would.
    QMetaObject::invokeMethod(&dialog, "accept");
  });
  Form.SaveMessagesAction()->trigger();

  const QString saved = dir.filePath("Build report.txt");
  // Utf16LeWithBom builds the expected bytes from the report text, so the file must hold UTF-16
  // little-endian with a byte order mark.
  EXPECT_EQ(ReadAll(saved), Utf16LeWithBom(report)) << "the default extension is added";
  EXPECT_TRUE(report.contains("\tGrüße, 東京\r\n"));
  // The saved file is asked to be opened exactly once, by its full path.
  EXPECT_EQ(shell.Opened, QStringList{saved});
}

TEST_F(ProgramMessagesDockFormTest, CancelledSaveWritesAndOpensNothing) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  TRecordingShell shell;
  AnswerFileDialog([&](QFileDialog &dialog) {
    dialog.setDirectory(dir.path());
    // Closes the dialog as Cancel would.
    dialog.reject();
  });
  Form.SaveMessagesAction()->trigger();
  // The temporary folder staying empty shows that nothing was written.
  EXPECT_TRUE(QDir(dir.path()).isEmpty());
  EXPECT_TRUE(shell.Opened.isEmpty());
}

} // namespace
