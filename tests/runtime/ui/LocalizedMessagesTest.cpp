/*
 * Tests the localized message table and its dialog. Message text and language code follow the
 * default QLocale at each call, languages without a translation give English, and the user
 * language of a fresh process comes from its environment. The fixture sets the locale per case and
 * restores the system one afterwards; dialog tests queue a timer that inspects and closes the
 * modal box from inside its own event loop.
 */
#include "runtime/ui/LocalizedMessages.h"

#include <QApplication>
#include <QLocale>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>
#include <functional>
#include <stdexcept>

using namespace vantorel;
using namespace vantorel::runtime;

namespace {

// Runs each test under a user language of its choosing.
class LocalizedMessagesTest : public ::testing::Test {
protected:
  // Keeps a language set by one test from leaking into the next.
  void TearDown() override { QLocale::setDefault(QLocale::system()); }
  static void SetUserLanguage(const char *Code) { QLocale::setDefault(QLocale(QString::fromLatin1(Code))); }
};

// Does Action to the next modal message dialog once it is up.
void OnNextDialog(std::function<void(QMessageBox &)> Action) {
  // A zero-delay timer fires only once an event loop runs, here the dialog's modal loop; with no
  // message box as the active modal widget, Action is skipped.
  QTimer::singleShot(0, [Action] {
    if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
      Action(*box);
  });
}

} // namespace

TEST_F(LocalizedMessagesTest, MessagesFollowTheUserLanguage) {
  struct Case {
    const char *Language;
    int Index;
    const char16_t *Text;
  };
  // de_DE still gets the caption "Error", and ja_JP and pt_BR get English text, pt_BR also the
  // code "en".
  const Case cases[] = {
      {"fr_FR", lmConfirmCaption, u"Confirmer"},
      {"fr_FR", lmAcceptButton, u"J'accepte"},
      {"fr_FR", lmCancelButton, u"Annuler"},
      {"fr_FR", lmEngineMissingInstallNow,
       u"Le runtime Microsoft WebView2 est requis pour exécuter cette application. Voulez-vous l'installer "
       u"maintenant?"},
      {"de_DE", lmErrorCaption, u"Error"},
      {"de_DE", lmEngineMissingInstallNow,
       u"Die Microsoft WebView2-Laufzeit ist erforderlich, um diese Anwendung auszuführen. Möchten Sie es jetzt "
       u"installieren?"},
      {"es_ES", lmNotValidApplication, u"Esta no es una aplicación de Windows válida."},
      {"it_IT", lmCancelButton, u"Annulla"},
      {"zh_CN", lmEngineMissingNoInstall,
       u"运行此应用程序需要Microsoft WebView2运行时。 该应用程序无法继续，将立即关闭。"},
      {"zh_CN", lmLanguageCode, u"zh"},
      {"en_US", lmEngineInstallFailed,
       u"You cancel the installation of Microsoft WebView2 runtime, This application cannot continue and will be "
       u"closed now."},
      {"ja_JP", lmEngineMissingInstallNow,
       u"The Microsoft WebView2 runtime is required to run this application. Do you want to install it now?"},
      {"pt_BR", lmConfirmCaption, u"Confirm"},
      {"pt_BR", lmLanguageCode, u"en"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.Language) + " " + std::to_string(c.Index));
    SetUserLanguage(c.Language);
    EXPECT_EQ(GetLocalizedMessage(c.Index), QString::fromUtf16(c.Text));
  }
}

TEST_F(LocalizedMessagesTest, UserLanguageIsAskedOnEveryCall) {
  SetUserLanguage("it_IT");
  EXPECT_EQ(GetUserLanguage(), "it");
  // "de_AT" gives "de": only the language part is returned, and the change between calls shows it
  // is not cached.
  SetUserLanguage("de_AT");
  EXPECT_EQ(GetUserLanguage(), "de");
}

// The system's language reaches a fresh program through its environment; the test runs itself for each one.
TEST_F(LocalizedMessagesTest, UserLanguageComesFromTheEnvironment) {
  // Set only for the child runs below; a child checks its one expectation and returns instead of
  // spawning more.
  const QString expected = qEnvironmentVariable("VANTOREL_EXPECTED_LANGUAGE");
  if (!expected.isEmpty()) {
    EXPECT_EQ(GetUserLanguage(), expected);
    return;
  }
  struct Case {
    QStringList Environment;
    const char *Expected;
  };
  // LANGUAGE beats LANG and yields its first entry, fr from fr:en; LC_ALL and LC_MESSAGES each
  // beat LANG.
  const Case cases[] = {
      {{"LANG=de_DE.UTF-8"}, "de"},
      {{"LANGUAGE=fr:en", "LANG=de_DE.UTF-8"}, "fr"},
      {{"LC_ALL=zh_CN.UTF-8", "LANG=de_DE.UTF-8"}, "zh"},
      {{"LC_MESSAGES=it_IT.UTF-8", "LANG=en_US.UTF-8"}, "it"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Environment.join(' ').toStdString());
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Drops inherited settings so only the case's variables decide.
    for (const char *name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"})
      environment.remove(name);
    for (const QString &setting : c.Environment)
      environment.insert(setting.section('=', 0, 0), setting.section('=', 1));
    environment.insert("VANTOREL_EXPECTED_LANGUAGE", c.Expected);
    child.setProcessEnvironment(environment);
    // Reruns this executable limited to this test; a failed child expectation gives a nonzero exit
    // code, and its output is printed.
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=LocalizedMessagesTest.UserLanguageComesFromTheEnvironment"});
    ASSERT_TRUE(child.waitForFinished(30000));
    EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardOutput().toStdString();
  }
}

TEST_F(LocalizedMessagesTest, IndexOutsideTheTableIsRefused) {
  // Both indexes must throw std::out_of_range with this exact text; ADD_FAILURE runs only if
  // nothing was thrown.
  for (int index : {-1, 10}) {
    try {
      GetLocalizedMessage(index);
      ADD_FAILURE() << "no exception for " << index;
    } catch (const std::out_of_range &error) {
      EXPECT_STREQ(error.what(), "MessageIndex is out of range!");
    }
  }
}

// The buttons come in the order of their kinds whatever order the caller names them in.
TEST_F(LocalizedMessagesTest, ConfirmationShowsCaptionsInButtonKindOrder) {
  SetUserLanguage("fr_FR");
  QString caption;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QString text;
  QStringList buttons;
  OnNextDialog([&](QMessageBox &box) {
    caption = box.windowTitle();
    icon = box.icon();
    text = box.text();
    for (const QAbstractButton *button : box.buttons())
      buttons.append(button->text());
    box.close();
  });
  // Closing the box without pressing a button makes the call return Cancel.
  EXPECT_EQ(LocalizedMessageDlg(GetLocalizedMessage(lmEngineMissingInstallNow), TMsgDlgType::Confirmation,
                                {TMsgDlgBtn::Cancel, TMsgDlgBtn::Yes},
                                {GetLocalizedMessage(lmAcceptButton), GetLocalizedMessage(lmCancelButton)},
                                GetLocalizedMessage(lmConfirmCaption)),
            TMsgDlgBtn::Cancel);
  EXPECT_EQ(caption, "Confirmer");
  // A Confirmation dialog shows the Question icon.
  EXPECT_EQ(icon, QMessageBox::Question);
  EXPECT_EQ(text, GetLocalizedMessage(lmEngineMissingInstallNow));
  EXPECT_EQ(buttons, QStringList({"J'accepte", "Annuler"}));
}
