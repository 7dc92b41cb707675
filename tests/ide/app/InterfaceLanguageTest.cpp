#include "ide/app/MainActions.h"
#include "ide/app/MainForm.h"
#include "ide/compile/AppCompileProgressForm.h"
#include "ide/dialogs/NewAppIndexFileForm.h"
#include "ide/dialogs/WindowTestForm.h"
#include "ide/options/AddSigningToolForm.h"
#include "ide/services/AppBatFileForm.h"
#include "shared/project/AppSettings.h"
#include "ide/docking/DockPanel.h"
#include "ide/project/AppModule.h"
#include "ide/project/AppsModule.h"
#include "platform/RegistryStore.h"
#include "runtime/host/FakeBrowserForm.h"
#include "shared/config/ProgramConfig.h"
#include "shared/core/ProgramPaths.h"
#include "shared/i18n/I18nModule.h"
#include "shared/project/ProjectFile.h"
#include "support/TestSupport.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDirIterator>
#include <QDockWidget>
#include <QGroupBox>
#include <QHeaderView>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTabBar>
#include <QTextDocumentFragment>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using namespace vantorel;
using namespace vantorel::ide;

namespace {

const QString German = QStringLiteral("de-DE");

QJsonObject CatalogTexts() {
  const QJsonDocument catalog = QJsonDocument::fromJson(test::ReadAll(test::DistDir() + "I18n/Vantorel.i18n"));
  return catalog.object().value("Texts").toObject();
}

// A C++ string literal's body as the program sees it.
QString Unescaped(const QString &body) {
  QString text;
  for (qsizetype i = 0; i < body.size(); ++i) {
    if (body[i] != '\\' || i + 1 == body.size()) {
      text += body[i];
      continue;
    }
    const QChar next = body[++i];
    text += next == 'n' ? QChar('\n') : next == 't' ? QChar('\t') : next;
  }
  return text;
}

// The texts of the string literals between the parentheses that open at `open`, adjacent literals joined, as the
// compiler joins them.
QStringList LiteralsOfCall(const QString &source, qsizetype open) {
  QStringList texts;
  int depth = 0;
  bool joining = false;
  for (qsizetype i = open; i < source.size(); ++i) {
    const QChar c = source[i];
    if (c == '"') {
      qsizetype end = i + 1;
      while (end < source.size() && source[end] != '"')
        end += source[end] == '\\' ? 2 : 1;
      const QString text = Unescaped(source.mid(i + 1, end - i - 1));
      if (joining)
        texts.last() += text;
      else
        texts << text;
      joining = true;
      i = end;
      continue;
    }
    if (c == '\'') { // a character literal, possibly an escaped one
      i = source.indexOf('\'', i + (source[i + 1] == '\\' ? 3 : 2));
      joining = false;
      continue;
    }
    if (!c.isSpace())
      joining = false;
    if (c == '(')
      ++depth;
    else if (c == ')' && --depth == 0)
      break;
  }
  return texts;
}

// Every text the sources hand to the translator by its English text: the literals inside each Tr(...) call.
std::set<QString> SourceTexts() {
  std::set<QString> texts;
  static const QRegularExpression call(QStringLiteral("(?<![\\w:])(?:TI18nModule::)?Tr\\("));
  QDirIterator files(QStringLiteral(VANTOREL_SOURCE_DIR), {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
  while (files.hasNext()) {
    const QString source = QString::fromUtf8(test::ReadAll(files.next()));
    for (auto match = call.globalMatch(source); match.hasNext();)
      for (const QString &text : LiteralsOfCall(source, match.next().capturedEnd() - 1))
        texts.insert(text);
  }
  return texts;
}

// The German texts of the catalog, as they may show: "%s", "%d" and "%1" stand for any text, and a menu text also
// shows without its "&" and its closing "..." (tool tips, panel captions).
class TGermanTexts {
public:
  TGermanTexts() {
    static const QRegularExpression placeholder(QStringLiteral(R"(%(?:s|d|\d))"));
    const QJsonObject texts = CatalogTexts();
    for (auto text = texts.begin(); text != texts.end(); ++text) {
      const QString german = text.value().toObject().value(German).toString();
      if (german.isEmpty())
        continue;
      QString plain = QString(german).remove(QRegularExpression("&(?=[^&])"));
      for (const QString &shown : {german, plain, plain.endsWith("...") ? plain.chopped(3) : plain})
        FPatterns << shown.split(placeholder);
    }
  }

  bool Shows(const QString &text) const {
    return std::any_of(FPatterns.cbegin(), FPatterns.cend(),
                       [&](const QStringList &pieces) { return Fits(text, pieces); });
  }

private:
  // The text is the pieces in order with anything between them.
  static bool Fits(const QString &text, const QStringList &pieces) {
    if (pieces.size() == 1)
      return text == pieces.first();
    if (!text.startsWith(pieces.first()) || !text.endsWith(pieces.last()) ||
        text.size() < pieces.first().size() + pieces.last().size())
      return false;
    qsizetype at = pieces.first().size();
    const qsizetype end = text.size() - pieces.last().size();
    for (qsizetype i = 1; i + 1 < pieces.size(); ++i) {
      at = text.indexOf(pieces[i], at);
      if (at < 0 || at + pieces[i].size() > end)
        return false;
      at += pieces[i].size();
    }
    return true;
  }

  QList<QStringList> FPatterns; // each German text split at its placeholders
};

// A label's text as the user reads it: a link or other markup shows its words only.
QString Readable(const QString &text) {
  return Qt::mightBeRichText(text) ? QTextDocumentFragment::fromHtml(text).toPlainText() : text;
}

// Every text a window and its children show: captions, labels, buttons, lists, tabs, tool tips, hints in fields.
QStringList ShownTexts(const QWidget &window) {
  QStringList texts;
  const auto add = [&](const QString &text) { texts << text; };
  for (const QAction *action : window.findChildren<QAction *>()) {
    add(action->text());
    add(action->toolTip());
  }
  for (const QWidget *widget : window.findChildren<QWidget *>()) {
    add(widget->toolTip());
    if (const auto *label = qobject_cast<const QLabel *>(widget))
      add(Readable(label->text()));
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
      add(button->text());
    if (const auto *box = qobject_cast<const QGroupBox *>(widget))
      add(box->title());
    if (const auto *edit = qobject_cast<const QLineEdit *>(widget))
      add(edit->placeholderText());
    if (const auto *edit = qobject_cast<const QPlainTextEdit *>(widget))
      add(edit->placeholderText());
    if (const auto *menu = qobject_cast<const QMenu *>(widget))
      add(menu->title());
    if (const auto *dock = qobject_cast<const QDockWidget *>(widget))
      add(dock->windowTitle());
    if (const auto *panel = qobject_cast<const TDockPanel *>(widget))
      add(panel->Caption());
    if (const auto *tabs = qobject_cast<const QTabBar *>(widget))
      for (int i = 0; i < tabs->count(); ++i)
        add(tabs->tabText(i));
    if (const auto *header = qobject_cast<const QHeaderView *>(widget); header && header->model())
      for (int i = 0; i < header->count(); ++i)
        add(header->model()->headerData(i, header->orientation()).toString());
    if (const auto *tree = qobject_cast<const QTreeWidget *>(widget))
      for (QTreeWidgetItemIterator item(const_cast<QTreeWidget *>(tree)); *item; ++item)
        add((*item)->text(0));
  }
  return texts;
}

// The letter after a single "&": the key that picks the item with Alt (or alone, in an open menu).
QChar Mnemonic(const QString &text) {
  for (qsizetype i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&')
      continue;
    if (text[i + 1] != '&')
      return text[i + 1].toLower();
    ++i;
  }
  return {};
}

// Each group of items the user picks from by letter: the menu bar, then every menu and submenu.
QList<QList<QAction *>> MenuLevels(QMainWindow &window) {
  QList<QList<QAction *>> levels{window.menuBar()->actions()};
  for (qsizetype level = 0; level < levels.size(); ++level)
    for (const QAction *item : levels[level])
      if (item->menu())
        levels << item->menu()->actions();
  return levels;
}

class InterfaceLanguageTest : public ::testing::Test {
protected:
  InterfaceLanguageTest() : Config(Dir.filePath("General.xml")) { TProgramPaths::SetProgramDirPath(test::DistDir()); }
  ~InterfaceLanguageTest() override { TProgramPaths::SetProgramDirPath(QString()); }

  static TBrowserForms FakeBrowserForms() {
    return {[](QWidget *) -> IBrowserForm * { return new test::TFakeBrowserForm; }, {}, {}};
  }

  QString WriteProject(const QString &name) {
    TAppProject project;
    project.AppName = name;
    project.IndexHtmlFilePath = Dir.filePath("index.html");
    const QString path = Dir.filePath(name + ".vkr");
    EXPECT_TRUE(TProjectFile::SaveToFile(project, path));
    return path;
  }

  QTemporaryDir Dir;
  platform::TRegistryStore Registry{Dir.filePath("registry.json")};
  TProgramConfig Config;
};

} // namespace

// A text handed to the translator but missing from the catalog shows in English to a German user.
TEST_F(InterfaceLanguageTest, EveryTextOfTheSourcesHasAGermanText) {
  const QJsonObject catalog = CatalogTexts();
  const std::set<QString> texts = SourceTexts();
  ASSERT_GT(texts.size(), 100u) << "the sources' texts were not found";
  for (const QString &text : texts)
    EXPECT_FALSE(catalog.value(text).toObject().value(German).toString().isEmpty())
        << "no German text for: " << text.toStdString();
}

// The main window in German with a project open, its options and the program options shown, and the dialogs of its
// commands: every text they show is a German text of the catalog, apart from names that stay as they are. A text
// that never went through the catalog shows up here in English.
TEST_F(InterfaceLanguageTest, TheGermanWindowShowsOnlyGermanTexts) {
  Config.GUI.Language = German;
  const TI18nModule i18n(Config, Registry);
  ASSERT_EQ(i18n.GetCulture(), German);
  TMainForm form(Config, {}, FakeBrowserForms());
  const QString project = WriteProject("Sprachtest");
  form.AppsModule().OpenApp(project);
  form.Action(TActionId::AppOptions)->trigger();
  form.Action(TActionId::ProgramOptions)->trigger();

  const TGermanTexts german;
  // Names of programs, products and tools, the project's own name and values the user typed or chose.
  static const QRegularExpression kept(
      QStringLiteral("^(|[^A-Za-zÄÖÜäöüß]*|\\d+ x \\d+|/.*|Keldane Vantorel 2026\\.8|Sprachtest|Ollama AI|Open AI|OK|"
                     "Windows.*|gemma3|gpt-5-nano|http://127\\.0\\.0\\.1:11434/api/|--.*)$"));
  // The main window, then the dialogs the commands open.
  TNewAppIndexFileForm newApp(Config);
  TAddSigningToolForm signingTool(Config, {}, {});
  TAppBatFileForm batFile(Config, project);
  TWindowTestForm windowPreview("Sprachtest", TAppSettings());
  TAppCompileProgressForm progress(nullptr);
  QStringList english;
  for (const QWidget *window :
       std::initializer_list<const QWidget *>{&form, &newApp, &signingTool, &batFile, &windowPreview, &progress}) {
    const QStringList texts = ShownTexts(*window) << window->windowTitle();
    for (const QString &text : texts)
      if (!kept.match(text).hasMatch() && !german.Shows(text) && !english.contains(text))
        english << text;
  }
  EXPECT_TRUE(english.isEmpty()) << "not German:\n\"" << english.join("\"\n\"").toStdString() << '"';
}

// Alt and a letter, or a letter in an open menu, reach one item only: in each language the letters of the menu bar
// differ, and so do those of each menu. Every item has its letter.
TEST_F(InterfaceLanguageTest, MenuLettersAreUniqueOnEachLevel) {
  for (const QString language : {"en-US", "de-DE"}) {
    SCOPED_TRACE(language.toStdString());
    Config.GUI.Language = language;
    const TI18nModule i18n(Config, Registry);
    TMainForm form(Config, {}, FakeBrowserForms());
    for (const QList<QAction *> &level : MenuLevels(form)) {
      QMap<QChar, QString> taken;
      for (const QAction *item : level) {
        if (item->isSeparator())
          continue;
        const QChar letter = Mnemonic(item->text());
        EXPECT_FALSE(letter.isNull()) << item->text().toStdString() << " has no letter";
        if (letter.isNull())
          continue;
        EXPECT_FALSE(taken.contains(letter))
            << item->text().toStdString() << " shares its letter with " << taken.value(letter).toStdString();
        taken.insert(letter, item->text());
      }
    }
  }
}
