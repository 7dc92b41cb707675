/*
 * Tests the dialog that asks for an app's index file. OK is enabled, and the dialog accepted, only
 * for a path naming an existing file; otherwise Refusal and its label say why, naming the path.
 * The fixture makes a temporary root holding site/index.html, plus a config file path. The
 * dialog's geometry is written into that config when it closes and is used on the next opening.
 */
#include "ide/dialogs/NewAppIndexFileForm.h"
#include "shared/config/ProgramConfig.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vantorel;
using namespace vantorel::ide;

namespace {

class NewAppIndexFileFormTest : public ::testing::Test {
protected:
  // Members are initialised in declaration order, so Dir exists before Root is built from its
  // path, and Root before Config. The trailing "/" lets the paths below be built by appending.
  NewAppIndexFileFormTest() : Root(Dir.path() + "/"), Config(Root + "General.xml") {
    QDir(Root).mkpath("site");
    QFile page(Root + "site/index.html");
    // Opening for writing creates the empty file; the QFile closes it when the constructor
    // returns.
    EXPECT_TRUE(page.open(QIODevice::WriteOnly));
  }

  QTemporaryDir Dir;
  QString Root;
  TProgramConfig Config;
};

// OK takes exactly an existing file; anything else keeps the dialog open and says why.
TEST_F(NewAppIndexFileFormTest, OnlyAnExistingFileIsTaken) {
  struct TCase {
    const char *Case;
    QString Path;
    bool Taken;
  };
  const TCase cases[] = {
      {"existing page", Root + "site/index.html", true},
      {"empty", "", false},
      {"a folder", Root + "site", false},
      {"a folder with its slash", Root + "site/", false},
      {"missing file", Root + "site/missing.html", false},
      {"file in a missing folder", Root + "nowhere/index.html", false},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Case);
    TNewAppIndexFileForm form(Config);
    form.AppIndexFileEdit()->setText(c.Path);
    EXPECT_EQ(form.OkButton()->isEnabled(), c.Taken);
    // Refusal is empty exactly when the path is taken.
    EXPECT_EQ(form.Refusal().isEmpty(), c.Taken) << form.Refusal().toStdString();
    // What OK still needs is said in the dialog, naming the path typed.
    EXPECT_EQ(form.RefusalLabel()->isHidden(), c.Taken);
    EXPECT_EQ(form.RefusalLabel()->text(), form.Refusal());
    // An empty path has nothing to name, so only non-empty refused paths are looked for in the
    // label.
    if (!c.Taken && !c.Path.isEmpty()) {
      EXPECT_TRUE(form.RefusalLabel()->text().contains(c.Path)) << form.RefusalLabel()->text().toStdString();
    }
    form.OkButton()->click();
    EXPECT_EQ(form.result() == QDialog::Accepted, c.Taken);
  }
}

TEST_F(NewAppIndexFileFormTest, AFileGoneSinceOkWasEnabledIsRefusedByName) {
  const QString page = Root + "site/gone.html";
  QFile file(page);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  TNewAppIndexFileForm form(Config);
  form.AppIndexFileEdit()->setText(page);
  ASSERT_TRUE(form.OkButton()->isEnabled());
  // The file is deleted after OK was enabled, so the click itself has to check again rather than
  // go by the enabled state.
  ASSERT_TRUE(QFile::remove(page));

  form.OkButton()->click();
  EXPECT_NE(form.result(), QDialog::Accepted);
  EXPECT_TRUE(form.Refusal().contains(page)) << form.Refusal().toStdString();
  EXPECT_FALSE(form.OkButton()->isEnabled());
}

// The project must not depend on the folder the program happened to start in.
TEST_F(NewAppIndexFileFormTest, ARelativePathIsTakenAsAnAbsoluteOne) {
  const QString previous = QDir::currentPath();
  // The working folder changes before the text is entered and is restored only after the path is
  // read, so the relative path resolves under Root.
  ASSERT_TRUE(QDir::setCurrent(Root));
  TNewAppIndexFileForm form(Config);
  form.AppIndexFileEdit()->setText("site/index.html");
  const QString taken = form.IndexHtmlFilePath();
  QDir::setCurrent(previous);
  // canonicalFilePath resolves links in the temporary folder's path, so both sides name the same
  // file in the same form.
  EXPECT_EQ(QFileInfo(taken).canonicalFilePath(), QFileInfo(Root + "site/index.html").canonicalFilePath());
  EXPECT_TRUE(QDir::isAbsolutePath(taken)) << taken.toStdString();
}

TEST_F(NewAppIndexFileFormTest, OpenASampleClosesWithCancelAndAsksForTheSamples) {
  TNewAppIndexFileForm form(Config);
  form.AppIndexFileEdit()->setText(Root + "site/index.html");
  QSignalSpy requested(&form, &TNewAppIndexFileForm::OpenSampleRequested);
  form.show();
  // The click rejects and hides the dialog and emits the signal once, leaving the opening of
  // samples to whoever listens.
  form.OpenSampleButton()->click();
  EXPECT_EQ(form.result(), QDialog::Rejected);
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(requested.count(), 1);
}

TEST_F(NewAppIndexFileFormTest, ReopensWhereItWasClosedAndFirstAtItsDesignedPlace) {
  QRect moved;
  {
    TNewAppIndexFileForm form(Config);
    form.show();
    // With nothing stored in the config, the dialog opens at 100,100.
    EXPECT_EQ(form.geometry().topLeft(), QPoint(100, 100)) << "nothing stored yet";
    form.setGeometry(140, 120, 520, 230);
    moved = form.geometry();
    // Closing stores the geometry in Config. The block ends, destroying this dialog before the
    // second one is built.
    form.reject();
  }
  EXPECT_EQ(Config.NewAppIndexFileForm.Position.Width, moved.width());
  TNewAppIndexFileForm again(Config);
  again.show();
  EXPECT_EQ(again.geometry(), moved);
}

} // namespace
