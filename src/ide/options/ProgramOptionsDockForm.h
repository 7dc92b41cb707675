#pragma once

#include "ide/options/OptionBindings.h"
#include "ide/options/OptionsTreeForm.h"
#include "shared/config/SigningTool.h"

#include <QList>
#include <QString>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QTreeWidget;

namespace vantorel {
class TProgramConfig;
}

namespace vantorel::ide {

// The pane where the user edits the program configuration: interface, behaviour, signing tools and AI tools,
// one page per node of the tree on its left. The controls are loaded once, at the first showing; nothing but
// the association buttons and the recent-files history reaches the configuration before a save.
class TProgramOptionsDockForm : public TOptionsTreeForm {
  Q_OBJECT

public:
  enum TPage { InterfacePage, BehaviourPage, SigningToolsPage, AIToolsPage, OllamaAIPage, OpenAIPage };

  explicit TProgramOptionsDockForm(TProgramConfig &config, QWidget *parent = nullptr);

  // Writes the controls into the configuration and saves it; shows "Options saved" when it was written.
  void SaveOptionsFromMainForm();
  void SetOptionTab(TPage page) { ShowPage(int(page)); }
  TPage CurrentPage() const { return TPage(ShownPage()); }

  // The signing tools listed, in order.
  const QList<TSigningTool> &SigningToolsList() const { return FSigningTools; }
  void AddSigningTool(const TSigningTool &tool);
  void ReplaceSigningTool(int row, const TSigningTool &tool);
  void RemoveSigningTool(int row);

  // The controls, for the program and its tests.
  QRadioButton *LightThemeRadioButton() const { return FLightTheme; }
  QRadioButton *DarkThemeRadioButton() const { return FDarkTheme; }
  QComboBox *CultureBox() const { return FCultureBox; }
  QCheckBox *ShowHintsCheckBox() const { return FShowHints; }
  QSlider *HintDurationTrackbar() const { return FHintDuration; }
  QLabel *HintDurationLabel() const { return FHintDurationLabel; }
  QCheckBox *CheckForUpdatesCheckbox() const { return FCheckForUpdates; }
  QCheckBox *ShowWelcomePageCheckBox() const { return FShowWelcomePage; }
  QPushButton *AssociateFileButton() const { return FAssociateButton; }
  QPushButton *DeassociateFileButton() const { return FDeassociateButton; }
  QPushButton *DeleteRecentFilesButton() const { return FDeleteRecentFilesButton; }
  QTreeWidget *SigningToolsListView() const { return FSigningToolsView; }
  QComboBox *AIToolsCodeGenComboBox() const { return FCodeGenTool; }
  QComboBox *AIToolsChatConvComboBox() const { return FChatConvTool; }
  QLineEdit *OllamaAIToolApiUrlEdit() const { return FOllamaUrl; }
  QLineEdit *OllamaAIToolCodeGenModelEdit() const { return FOllamaCodeGenModel; }
  QLineEdit *OllamaAIToolChatConvModelEdit() const { return FOllamaChatConvModel; }
  QLineEdit *OpenAIApiKeyEdit() const { return FOpenAIKey; }
  QLineEdit *OpenAIToolCodeGenModelEdit() const { return FOpenAICodeGenModel; }
  QLineEdit *OpenAIToolChatConvModelEdit() const { return FOpenAIChatConvModel; }

signals:
  // The options are in the configuration, not yet written: the running AI tools take the new address and key now,
  // so a failed write still leaves them on what the user saved.
  void AIToolsOptionsSaved();
  // The configuration was written: the main window applies the rest of it.
  void ProgramOptionsSaved();
  // F1 on a page: the program options help at the page's anchor.
  void HelpRequested(const QString &anchor);
  // The recent-files history was cleared (at once, before any save): the lists that show it follow.
  void RecentFilesCleared();

protected:
  void showEvent(QShowEvent *event) override;
  void ShowPageHelp(const QString &anchor) override;

private:
  QWidget *CreateInterfacePage();
  QWidget *CreateBehaviourPage();
  QWidget *CreateSigningToolsPage();
  QWidget *CreateAIToolsPage();
  QWidget *CreateOllamaAIPage();
  QWidget *CreateOpenAIPage();
  void CreateTree();
  void BindControls();
  void LoadProgramOptions();
  void LoadSigningTools();
  void SaveProgramOptions();
  void SaveSigningTools();
  void UpdateAssociationButtons();
  void UpdateActions();
  void ShowHintDuration(int seconds);
  void ShowSigningToolForm(int row);
  void RemoveSelectedSigningTool();
  int SelectedSigningTool() const;

  TProgramConfig &FConfig;
  bool FLoaded = false;
  QList<TSigningTool> FSigningTools;
  QStringList FUnlistedSigningTools; // entries of the configuration that are no name and command line
  TOptionBindings<TProgramConfig> FBindings;
  QRadioButton *FLightTheme = nullptr;
  QRadioButton *FDarkTheme = nullptr;
  QComboBox *FCultureBox = nullptr;
  QCheckBox *FShowHints = nullptr;
  QSlider *FHintDuration = nullptr;
  QLabel *FHintDurationLabel = nullptr;
  QCheckBox *FCheckForUpdates = nullptr;
  QCheckBox *FShowWelcomePage = nullptr;
  QPushButton *FAssociateButton = nullptr;
  QPushButton *FDeassociateButton = nullptr;
  QPushButton *FDeleteRecentFilesButton = nullptr;
  QTreeWidget *FSigningToolsView = nullptr;
  QPushButton *FEditToolButton = nullptr;
  QPushButton *FRemoveToolButton = nullptr;
  QComboBox *FCodeGenTool = nullptr;
  QComboBox *FChatConvTool = nullptr;
  QLineEdit *FOllamaUrl = nullptr;
  QLineEdit *FOllamaCodeGenModel = nullptr;
  QLineEdit *FOllamaChatConvModel = nullptr;
  QLineEdit *FOpenAIKey = nullptr;
  QLineEdit *FOpenAICodeGenModel = nullptr;
  QLineEdit *FOpenAIChatConvModel = nullptr;
};

} // namespace vantorel::ide
