#include "ide/dialogs/SaveFileDialog.h"
#include "ide/project/AppFileDialogs.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QLineEdit>
#include <QMetaObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vantorel;
using namespace vantorel::ide;

namespace {

// The program runs in a working folder of its own, holding folders named like what the user types.
class SaveFileDialogTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(Work.isValid() && Target.isValid());
    QDir().mkpath(Work.filePath("MyFirstApp"));
    QDir().mkpath(Target.filePath("Folder"));
    Previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(Work.path()));
  }
  void TearDown() override { QDir::setCurrent(Previous); }

  QTemporaryDir Work, Target;
  QString Previous;
};

TEST_F(SaveFileDialogTest, TheNameAlwaysEndsInTheSuffixWhateverTheWorkingFolderHolds) {
  const struct {
    QString Typed, Chosen;
  } cases[] = {
      {"MyFirstApp", "MyFirstApp.vkr"}, // a folder of the working folder, not of the dialog's
      {"my.app", "my.app.vkr"},
      {"Gallery.vkr", "Gallery.vkr"},
      {"/elsewhere/Gallery", "/elsewhere/Gallery.vkr"},
      {"Folder", "Folder"}, // the dialog's own folder: the toolkit opens it
      {"*.vkr", "*.vkr"},
      {"", ""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Typed.toStdString());
    EXPECT_EQ(TSaveFileDialog::WithSuffix(c.Typed, "vkr", Target.path()), c.Chosen);
  }
}

// The project's "Save app" dialog, as the user types a name and presses Save.
TEST_F(SaveFileDialogTest, AProjectSavedUnderTheNameOfAWorkingFolderGetsItsExtension) {
  TAppFileDialogs dialogs(nullptr);
  test::AnswerNextDialog([](QDialog &dialog) {
    auto *edit = dialog.findChild<QLineEdit *>("fileNameEdit");
    if (edit == nullptr) {
      ADD_FAILURE() << "the dialog has no name field";
      dialog.reject();
      return;
    }
    edit->setText("MyFirstApp");
    QMetaObject::invokeMethod(&dialog, "accept");
  });
  EXPECT_EQ(dialogs.AskSavePath(Target.path(), "New App 1").toStdString(),
            Target.filePath("MyFirstApp.vkr").toStdString());
}

} // namespace
