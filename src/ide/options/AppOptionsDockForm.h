#pragma once

#include "ide/options/OptionBindings.h"
#include "ide/options/OptionsTreeForm.h"
#include "shared/project/AppProject.h"
#include "shared/project/AppSettings.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <tl/expected.hpp>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QWidget;

namespace vantorel {
class TActivityIndicator;
}

namespace vantorel::ide {

class IAppDialogs;
class TAppModule;
class TCodeEditorForm;
class TColorButton;
class THighlightersModule;

// The pane where the user edits every setting of one project, one page per node of the tree on its left. The
// controls are filled from the project at the first showing only; the project gets them back when the main
// window's Save asks for them.
class TAppOptionsDockForm : public TOptionsTreeForm {
  Q_OBJECT

public:
  enum TPage {
    InterfacePage,
    InformationPage,
    ContentsPage,
    WindowPage,
    CompilationPage,
    SigningToolPage,
    EdgeInstallerPage,
    SecurityPage,
    JavascriptPage,
    ArgumentsPage,
  };

  // signingTools: the configuration's signing tool entries as they are when the pane is made (it lists them at
  // its first showing); darkTheme: the program's theme, for the script editor's colours; dialogs reports a
  // refused save.
  TAppOptionsDockForm(TAppModule &app, QStringList signingTools, THighlightersModule &highlighters, bool darkTheme,
                      IAppDialogs &dialogs, QWidget *parent = nullptr);
  ~TAppOptionsDockForm() override;

  // Copies the controls into the project and shows "Options saved"; false, with a message and the project
  // untouched, when the index page is missing.
  bool SaveOptionsFromMainForm();
  // Edits made since the controls were loaded or last copied into the project. They mark the project modified,
  // and every write of the project stores them first.
  bool HasPendingEdits() const { return FPendingEdits; }
  void SetOptionTab(TPage page) { ShowPage(int(page)); }
  TPage CurrentPage() const { return TPage(ShownPage()); }

  // Each preset radio is checked exactly when the size edits hold its size, else "Custom size"; the size edits
  // are enabled only with "Custom size".
  void UpdateSizeRadios();
  void UpdateInstallingControls();
  void UpdateThemePreview();
  // Says under the icon field when the file it names is no icon file the build can use; hidden otherwise.
  void UpdateIconStatus();

signals:
  // F1 on a page, or a link to a help page: the help file topic and the anchor inside it (may be empty).
  void HelpRequested(const QString &topic, const QString &anchor);
  // The link to the signing tools of the program options.
  void SigningToolsRequested();

protected:
  void showEvent(QShowEvent *event) override;
  void ShowPageHelp(const QString &anchor) override;

private:
  // Numbers and choices are window or installer settings the compiled app reads too: the window preview tries
  // them as the app will.
  struct TWindowSetting {
    qint32 TAppProject::*Member;
    int TAppSettings::*Setting;
  };

  QWidget *CreateInterfacePage();
  QWidget *CreateInformationPage();
  QWidget *CreateContentsPage();
  QWidget *CreateWindowPage();
  QWidget *CreateCompilationPage();
  QWidget *CreateSigningToolPage();
  QWidget *CreateEdgeInstallerPage();
  QWidget *CreateSecurityPage();
  QWidget *CreateJavascriptPage();
  QWidget *CreateArgumentsPage();
  QLineEdit *TextEdit(const char *name, QString TAppProject::*member, int maxLength = 0);
  QSpinBox *NumberEdit(const char *name, qint32 TAppProject::*member, int TAppSettings::*setting);
  QComboBox *ChoiceList(const char *name, qint32 TAppProject::*member, int TAppSettings::*setting,
                        const QStringList &items);
  QCheckBox *FlagBox(const char *name, bool TAppProject::*member, const QString &caption);
  QLineEdit *BrowseEdit(const char *name, const std::function<void(QLineEdit &)> &browse);

  void LoadAppOptions();
  void LoadSigningTools();
  void LoadExcludeMasks();
  void LoadThemes();
  void SaveAppOptions(const QString &indexHtmlFilePath);
  tl::expected<QString, QString> IndexHtmlFilePathToSave() const;
  tl::expected<void, QString> StorePendingOptions();
  void MarkModified();
  QString ProjectDirPath() const;
  QString BrowseFolder(const QLineEdit &edit) const;
  void ChooseIconFile(QLineEdit &edit);
  void ChooseIndexFile(QLineEdit &edit);
  void SetPresetSize(int width, int height);
  void ShowWindowPreview();
  void AddExcludeMask();
  void RemoveExcludeMasks();
  void UpdateActions();

  QPointer<TAppModule> FApp;
  const QStringList FSigningToolEntries;
  IAppDialogs &FDialogs;
  bool FLoaded = false;
  bool FLoading = false;
  bool FPendingEdits = false;
  TOptionBindings<TAppProject> FBindings;
  QList<TWindowSetting> FWindowSettings;
  QLineEdit *FIconEdit = nullptr;
  QLabel *FIconStatusLabel = nullptr;
  QListWidget *FThemesList = nullptr;
  QLabel *FThemePreview = nullptr;
  QLineEdit *FNameEdit = nullptr;
  QLineEdit *FIndexEdit = nullptr;
  QListWidget *FExcludeMasksList = nullptr;
  QLineEdit *FExcludeMaskEdit = nullptr;
  QPushButton *FExcludeMaskAdd = nullptr;
  QPushButton *FExcludeMaskRemove = nullptr;
  QList<QRadioButton *> FSizeRadios; // the presets, then "Custom size"
  QSpinBox *FTopEdit = nullptr;
  QSpinBox *FLeftEdit = nullptr;
  QSpinBox *FWidthEdit = nullptr;
  QSpinBox *FHeightEdit = nullptr;
  QCheckBox *FOutputWin32 = nullptr;
  QCheckBox *FOutputWin64 = nullptr;
  QListWidget *FSigningToolsList = nullptr;
  QPushButton *FUnselectSigningTool = nullptr;
  QCheckBox *FEdgeRuntime = nullptr;
  TColorButton *FInstallingColor = nullptr;
  QComboBox *FIndicatorColor = nullptr;
  QComboBox *FIndicatorType = nullptr;
  QWidget *FInstallingSample = nullptr;
  TActivityIndicator *FIndicator = nullptr;
  TCodeEditorForm *FJavascriptEditor = nullptr;
  QLineEdit *FArgumentsEdit = nullptr;
};

} // namespace vantorel::ide
