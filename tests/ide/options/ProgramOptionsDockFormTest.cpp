/*
 * Tests for the program options dock form and its signing tool dialog. Each test builds a
 * TProgramConfig on a file in a temporary folder and opens the form on it. It then drives the
 * controls and checks what the form shows and what reaches the configuration or the saved file.
 * The fixture points the program directory at the distribution folder and the XDG data and config
 * homes into the temporary folder, and TearDown undoes all three. Option changes reach the
 * configuration only through SaveOptionsFromMainForm, while the association and recent file
 * buttons act at once.
 */
#include "ide/options/AddSigningToolForm.h"
#include "ide/options/ProgramOptionsDockForm.h"
#include "ide/services/ExtensionAssociation.h"
#include "shared/config/ProgramConfig.h"
#include "shared/core/ProgramPaths.h"
#include "shared/i18n/I18nModule.h"
#include "support/TestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace vantorel;
using namespace vantorel::ide;
using vantorel::test::DistDir;
using vantorel::test::ReadAll;

namespace {

// Separates a signing tool's name from its command in each stored entry; an entry without it does
// not split into the two columns.
const QString Pilcrow = QString(QChar(0x00B6));

class ProgramOptionsDockFormTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Every path below is built on Root, so a temporary folder that failed to be created stops the
    // test here.
    ASSERT_TRUE(FRoot.isValid());
    Root = FRoot.path() + "/";
    TProgramPaths::SetProgramDirPath(DistDir());
    // Per-user data and configuration then land in the temporary folder, which the association
    // test relies on, and they vanish with it.
    qputenv("XDG_DATA_HOME", (Root + "data").toUtf8());
    qputenv("XDG_CONFIG_HOME", (Root + "config").toUtf8());
  }
  void TearDown() override {
    // An empty path resets the program directory so no later test inherits the distribution
    // folder.
    TProgramPaths::SetProgramDirPath(QString());
    qunsetenv("XDG_DATA_HOME");
    qunsetenv("XDG_CONFIG_HOME");
  }

  // Removed with everything written into it when the fixture is destroyed.
  QTemporaryDir FRoot;
  // Ends with a slash so file names can be appended directly.
  QString Root;
};

// Every option, set away from its default, shows in its control and comes back from the saved file; a
// second save of what was read writes the same file.
TEST_F(ProgramOptionsDockFormTest, OptionsRoundTrip) {
  const QString path = Root + "General.xml";
  {
    TProgramConfig config(path);
    // Resets the interface options to their defaults before each one is moved away from them
    // below.
    config.GUI = {};
    config.GUI.DarkTheme = true;
    config.GUI.Language = "de-DE";
    config.GUI.ShowHints = false;
    config.GUI.HintsDuration = 6;
    config.Behaviour.ShowWelcomePage = false;
    config.Behaviour.CheckForNewReleasesAtStart = false;
    config.AITools.CodeGenerationAITool = "Open AI";
    config.AITools.ChatConversationAITool = "Ollama AI";
    config.OllamaAIToolConfig.ApiUrl = "http://127.0.0.1:9/api";
    config.OllamaAIToolConfig.CodeGenerationModel = "m1";
    config.OllamaAIToolConfig.ChatConversationModel = "m2";
    config.OpenAIToolConfig.ApiKey = " sk-typed ";
    config.OpenAIToolConfig.CodeGenerationModel = "m3";
    config.OpenAIToolConfig.ChatConversationModel = "m4";
    // The middle entry has no separator: the list leaves it out, yet the save keeps it after the
    // entries that split.
    config.SigningTools.SigningTools = {"Sign" + Pilcrow + "sign %EXE%", "broken entry", "B" + Pilcrow + "b %exe%"};

    TProgramOptionsDockForm form(config);
    form.show();
    EXPECT_TRUE(form.DarkThemeRadioButton()->isChecked());
    EXPECT_EQ(form.CultureBox()->currentData().toString(), "de-DE");
    EXPECT_EQ(form.CultureBox()->currentText(), "Deutsch");
    EXPECT_FALSE(form.ShowHintsCheckBox()->isChecked());
    EXPECT_EQ(form.HintDurationLabel()->text(), "6 seconds");
    EXPECT_EQ(form.AIToolsCodeGenComboBox()->currentText(), "Open AI");
    EXPECT_EQ(form.OpenAIApiKeyEdit()->text(), " sk-typed ");
    EXPECT_EQ(form.SigningToolsListView()->topLevelItemCount(), 2) << "the broken entry is not listed";
    // Copies the controls back into the configuration, writes the file and shows the saved notice.
    form.SaveOptionsFromMainForm();
    EXPECT_TRUE(form.OptionsSavedPanel()->isVisible());
  }
  // The bytes of the first save, compared at the end with a save made from what was read.
  const QByteArray firstSave = ReadAll(path);
  TProgramConfig reread(path);
  EXPECT_TRUE(reread.GUI.DarkTheme);
  EXPECT_EQ(reread.GUI.Language, "de-DE");
  EXPECT_FALSE(reread.GUI.ShowHints);
  EXPECT_EQ(reread.GUI.HintsDuration, 6);
  EXPECT_FALSE(reread.Behaviour.ShowWelcomePage);
  EXPECT_FALSE(reread.Behaviour.CheckForNewReleasesAtStart);
  EXPECT_EQ(reread.AITools.CodeGenerationAITool, "Open AI");
  EXPECT_EQ(reread.AITools.ChatConversationAITool, "Ollama AI");
  // The save appends a trailing slash to the Ollama address when it has none.
  EXPECT_EQ(reread.OllamaAIToolConfig.ApiUrl, "http://127.0.0.1:9/api/") << "the slash is added";
  EXPECT_EQ(reread.OllamaAIToolConfig.ChatConversationModel, "m2");
  EXPECT_EQ(reread.OpenAIToolConfig.ApiKey, " sk-typed ");
  EXPECT_EQ(reread.OpenAIToolConfig.ChatConversationModel, "m4");
  EXPECT_EQ(reread.SigningTools.SigningTools,
            QStringList({"Sign" + Pilcrow + "sign %EXE%", "B" + Pilcrow + "b %exe%", "broken entry"}))
      << "an entry that does not split is kept";
  {
    TProgramOptionsDockForm form(reread);
    form.show();
    form.SaveOptionsFromMainForm();
  }
  // A save of an unchanged re-read writes the same bytes, so nothing drifts from one round trip to
  // the next.
  EXPECT_EQ(ReadAll(path), firstSave);
}

TEST_F(ProgramOptionsDockFormTest, OutOfRangeAndUnknownValuesShowAsTheirNearestChoice) {
  const struct {
    int Stored, Shown;
    QString Tool, ToolShown;
  } cases[] = {{40, 30, "Open AI", "Open AI"}, {1, 2, "Other AI", ""}, {2, 2, "", ""}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Stored);
    TProgramConfig config(Root + "General.xml");
    config.GUI.HintsDuration = c.Stored;
    config.AITools.CodeGenerationAITool = c.Tool;
    TProgramOptionsDockForm form(config);
    form.show();
    EXPECT_EQ(form.HintDurationLabel()->text(), QString("%1 seconds").arg(c.Shown));
    EXPECT_EQ(form.AIToolsCodeGenComboBox()->currentText(), c.ToolShown);
    form.SaveOptionsFromMainForm();
    // The save writes back what the controls show, so the clamped duration and the cleared tool
    // reach the configuration.
    EXPECT_EQ(config.GUI.HintsDuration, c.Shown);
    EXPECT_EQ(config.AITools.CodeGenerationAITool, c.ToolShown);
  }
}

TEST_F(ProgramOptionsDockFormTest, SigningToolDialogRefusesWhatWouldNotSurviveOrCollide) {
  TProgramConfig config(Root + "General.xml");
  const QStringList existing{"Sign", "Other"};
  // Taken tells whether the dialog accepts the entry. Names are compared with case, an edited
  // entry may keep its own name, the token is accepted in any case, and a separator in either
  // field is refused.
  const struct {
    const char *Case;
    QString Edited, Name, Command;
    bool Taken;
  } cases[] = {
      {"new name", "", "New", "n %EXE%", true},
      {"existing name", "", "Sign", "n %EXE%", false},
      {"name differing in case only", "", "sign", "n %EXE%", true},
      {"edit keeping its name", "Sign", "Sign", "n %EXE%", true},
      {"edit to another's name", "Sign", "Other", "n %EXE%", false},
      {"token in mixed case", "", "New", "n %Exe%", true},
      {"no token", "", "New", "n EXE", false},
      {"separator in the name", "", "A" + Pilcrow + "B", "n %EXE%", false},
      {"separator in the command", "", "New", "n %EXE% " + Pilcrow, false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Case);
    TAddSigningToolForm form(config, existing, c.Edited);
    form.SigningToolNameEdit()->setText(c.Name);
    form.SigningToolCmdEdit()->setText(c.Command);
    // Refusal is empty exactly when the entry is acceptable; its text is printed when the
    // expectation fails.
    EXPECT_EQ(form.Refusal().isEmpty(), c.Taken) << form.Refusal().toStdString();
    // OK accepts the dialog only when there is no refusal.
    form.OkButton()->click();
    EXPECT_EQ(form.result() == QDialog::Accepted, c.Taken);
  }
  TAddSigningToolForm blank(config, existing, "");
  blank.SigningToolNameEdit()->setText("  ");
  blank.SigningToolCmdEdit()->setText("x %EXE%");
  // A name of spaces only disables OK instead of giving a refusal.
  EXPECT_FALSE(blank.OkButton()->isEnabled());
}

TEST_F(ProgramOptionsDockFormTest, RemovingAToolSelectsTheFirstThatRemains) {
  TProgramConfig config(Root + "General.xml");
  config.SigningTools.SigningTools = {"A" + Pilcrow + "a %EXE%", "B" + Pilcrow + "b %EXE%"};
  TProgramOptionsDockForm form(config);
  form.show();
  // Removing the second row moves the current item to the first row that remains.
  form.RemoveSigningTool(1);
  QTreeWidget &list = *form.SigningToolsListView();
  ASSERT_EQ(list.topLevelItemCount(), 1);
  EXPECT_EQ(list.currentItem(), list.topLevelItem(0));
  form.RemoveSigningTool(0);
  EXPECT_EQ(list.topLevelItemCount(), 0);
  EXPECT_TRUE(list.selectedItems().isEmpty());
  // Removals change only the list until a save copies it to the configuration.
  EXPECT_EQ(config.SigningTools.SigningTools.size(), 2) << "nothing reaches the configuration before a save";
}

// The signing tools list draws a grid: the edges of its cells are lines in the style's grid colour.
TEST_F(ProgramOptionsDockFormTest, SigningToolsListShowsGridLines) {
  TProgramConfig config(Root + "General.xml");
  config.SigningTools.SigningTools = {"A" + Pilcrow + "a %EXE%", "B" + Pilcrow + "b %EXE%"};
  TProgramOptionsDockForm form(config);
  // A fixed size gives both columns and rows room to be drawn.
  form.resize(800, 600);
  form.show();
  form.SetOptionTab(TProgramOptionsDockForm::SigningToolsPage);
  QTreeWidget &list = *form.SigningToolsListView();
  // Without a selection, no highlight covers the cell edges being measured.
  list.clearSelection();
  QStyleOptionViewItem option;
  option.initFrom(&list);
  // The expected colour is taken from the list's own style with the grid line hint.
  const QColor grid = QColor::fromRgba(QRgb(list.style()->styleHint(QStyle::SH_Table_GridLineColor, &option, &list)));
  const QImage shown = list.viewport()->grab().toImage();
  // Returns the share of count pixels, stepping from `from` by `step`, that have the grid colour;
  // for example, 90 matches out of 100 pixels give 0.9.
  const auto share = [&](QPoint from, QPoint step, int count) {
    int matching = 0;
    for (int i = 0; i < count; ++i, from += step)
      matching += shown.pixelColor(from).rgb() == grid.rgb();
    return double(matching) / count;
  };
  // Row 1 sits below another row, so each of its edges lies between two cells.
  const QRect name = list.visualRect(list.model()->index(1, 0));
  const QRect command = list.visualRect(list.model()->index(1, 1));
  ASSERT_TRUE(name.isValid() && command.isValid());
  // Requiring 0.9 rather than 1 lets a few pixels at the ends of the line differ.
  EXPECT_GE(share(name.bottomLeft(), {1, 0}, name.width()), 0.9) << "a line below each row";
  EXPECT_GE(share(command.bottomLeft(), {1, 0}, command.width() - 1), 0.9) << "across every column";
  EXPECT_GE(share(name.topRight(), {0, 1}, name.height()), 0.9) << "a line between the columns";
  // Four pixels a quarter of the cell's width left of the name cell's centre are mostly not grid,
  // so the lines are not drawn through the cells.
  EXPECT_LT(share(name.center() - QPoint(name.width() / 4, 0), {1, 0}, 4), 0.5) << "not inside a cell";
}

// Each language of the culture box shows its flag.
TEST_F(ProgramOptionsDockFormTest, CultureBoxShowsAFlagBesideEachLanguage) {
  TProgramConfig config(Root + "General.xml");
  // The i18n module is built on the same configuration before the form and stays alive while the
  // form exists.
  const TI18nModule i18n(config);
  TProgramOptionsDockForm form(config);
  QComboBox &cultures = *form.CultureBox();
  // At least two languages, so the loop checks more than the default one.
  ASSERT_GE(cultures.count(), 2);
  for (int index = 0; index < cultures.count(); ++index) {
    SCOPED_TRACE(cultures.itemData(index).toString().toStdString());
    EXPECT_FALSE(cultures.itemIcon(index).isNull());
  }
}

// The association buttons act at once; exactly one of them is enabled.
TEST_F(ProgramOptionsDockFormTest, AssociationButtonsFollowTheAssociation) {
  TProgramConfig config(Root + "General.xml");
  // One recent file, so the button that deletes recent files starts enabled.
  config.RecentFiles.RecentOpenedFiles = {Root + "a.vkr"};
  TProgramOptionsDockForm form(config);
  form.show();
  EXPECT_TRUE(form.AssociateFileButton()->isEnabled());
  EXPECT_FALSE(form.DeassociateFileButton()->isEnabled());
  form.AssociateFileButton()->click();
  // The association is checked through TExtensionAssociation itself and not only through the
  // buttons.
  EXPECT_TRUE(TExtensionAssociation::IsAssociated());
  EXPECT_FALSE(form.AssociateFileButton()->isEnabled());
  form.DeassociateFileButton()->click();
  EXPECT_FALSE(TExtensionAssociation::IsAssociated());
  EXPECT_TRUE(form.AssociateFileButton()->isEnabled());

  // Deleting recent files changes the configuration at once, without a save, and then disables the
  // button.
  form.DeleteRecentFilesButton()->click();
  EXPECT_TRUE(config.RecentFiles.RecentOpenedFiles.isEmpty());
  EXPECT_FALSE(form.DeleteRecentFilesButton()->isEnabled());
}

TEST_F(ProgramOptionsDockFormTest, ChangingThePageHidesTheSavedNotice) {
  TProgramConfig config(Root + "General.xml");
  TProgramOptionsDockForm form(config);
  form.show();
  // The form opens on the interface page.
  EXPECT_EQ(form.CurrentPage(), TProgramOptionsDockForm::InterfacePage);
  form.SaveOptionsFromMainForm();
  ASSERT_TRUE(form.OptionsSavedPanel()->isVisible());
  // Changing the page hides the saved notice.
  form.SetOptionTab(TProgramOptionsDockForm::OllamaAIPage);
  EXPECT_FALSE(form.OptionsSavedPanel()->isVisible());
  EXPECT_EQ(form.CurrentPage(), TProgramOptionsDockForm::OllamaAIPage);
}

} // namespace
