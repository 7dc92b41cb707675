/*
 * Edits the open app project in a ten-page options pane whose tree nodes follow Nodes. The
 * constructor builds every page and binds most controls to TAppProject members through FBindings.
 * The window settings among them are also listed in FWindowSettings for the preview. The first
 * show fills the controls once, with FLoading set so that the filling does not count as an edit.
 * After that, user edits set FPendingEdits and mark the app modified. SaveOptionsFromMainForm or
 * the StorePendingOptions callback installed on the app write the controls back into the project.
 */
#include "ide/options/AppOptionsDockForm.h"

#include "ide/dialogs/WindowTestForm.h"
#include "ide/editor/CodeEditorForm.h"
#include "ide/editor/HighlightersModule.h"
#include "ide/options/ColorButton.h"
#include "ide/options/OptionsWidgets.h"
#include "shared/config/SigningTool.h"
#include "ide/project/AppDialogs.h"
#include "ide/project/AppModule.h"
#include "shared/core/ProgramPaths.h"
#include "shared/core/StrUtils.h"
#include "shared/core/SysUtils.h"
#include "shared/exe/IconFile.h"
#include "shared/i18n/I18nModule.h"
#include "shared/project/AppSettings.h"
#include "ui/ActivityIndicator.h"
#include "ui/StylesUtils.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <Qsci/qsciscintilla.h>
#include <climits>

namespace vantorel::ide {

namespace {

// Caption names a page in the tree, Heading tops the page itself, and Anchor is passed to AddNode
// along with the page's index.
struct TNode {
  const char *Caption;
  const char *Heading;
  const char *Anchor;
};

// One node per page, in page order.
const TNode Nodes[] = {
    {"Interface", "Interface options", "#interface-options"},
    {"Information", "Information options", "#information-options"},
    {"Contents", "Contents options", "#contents-options"},
    {"Window", "Window options", "#window-options"},
    {"Compilation", "Compilation options", "#compilation-options"},
    {"Signing tool", "Signing tool options", "#signing-options"},
    {"Edge installer", "Edge installer options", "#edge-installer-options"},
    {"Security", "Security options", "#security-options"},
    {"Javascript", "Javascript options", "#javascript-options"},
    {"Arguments", "Arguments options", "#arguments-options"},
};

const QString HelpTopic = QStringLiteral("app-options.html");
const QString EdgeInstallerHelpTopic = QStringLiteral("edge-installer.html");
const QString WindowsTheme = QStringLiteral("Windows");
// Kept in the order of the size radios: UpdateSizeRadios turns a position in this array into a
// radio index.
const QSize PresetSizes[] = {{360, 640}, {640, 480}, {800, 600}, {1024, 768}};
constexpr int InformationMaxLength = 200;
constexpr int VersionMaxLength = 7;

// The layout makes each widget a child of the new page, so the page owns them all.
QWidget *Column(std::initializer_list<QWidget *> widgets) {
  auto *page = new QWidget;
  auto *layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  for (QWidget *widget : widgets)
    layout->addWidget(widget);
  return page;
}

QGroupBox *Labelled(const QString &caption, QWidget *control) {
  auto *group = new QGroupBox(caption);
  (new QVBoxLayout(group))->addWidget(control);
  return group;
}

} // namespace

TAppOptionsDockForm::TAppOptionsDockForm(TAppModule &app, QStringList signingTools, THighlightersModule &highlighters,
                                         bool darkTheme, IAppDialogs &dialogs, QWidget *parent)
    : TOptionsTreeForm(parent), FApp(&app), FSigningToolEntries(std::move(signingTools)), FDialogs(dialogs) {
  setObjectName(QStringLiteral("AppOptionsDockForm"));
  // The Create calls must follow the order of Nodes, because the loop below pairs a page and its
  // node by index.
  const std::array<QWidget *, std::size(Nodes)> pages = {
      CreateInterfacePage(),   CreateInformationPage(), CreateContentsPage(),      CreateWindowPage(),
      CreateCompilationPage(), CreateSigningToolPage(), CreateEdgeInstallerPage(), CreateSecurityPage(),
      CreateJavascriptPage(),  CreateArgumentsPage()};
  for (size_t page = 0; page < pages.size(); ++page) {
    AddPage(pages[page], Tr(Nodes[page].Heading));
    AddNode(nullptr, Tr(Nodes[page].Caption), int(page), QString::fromLatin1(Nodes[page].Anchor));
  }
  TreeView()->setObjectName(QStringLiteral("TreeView"));
  // This can only run after the pages are built, since CreateJavascriptPage is what creates
  // FJavascriptEditor.
  FJavascriptEditor->SetHighlighter(highlighters.Highlighter(THighlighterLanguage::JavaScript, darkTheme));
  // The app calls this hook to have unsaved edits written into the project; the destructor clears
  // it so the app never calls into a destroyed pane.
  app.OnStorePendingOptions = [this] { return StorePendingOptions(); };
}

TAppOptionsDockForm::~TAppOptionsDockForm() {
  if (FApp)
    FApp->OnStorePendingOptions = nullptr;
}

// Only the user's edits count, not the filling of the controls.
void TAppOptionsDockForm::MarkModified() {
  // Loading fills the controls with setText, setValue and setCurrentItem, which fire the same
  // signals as user input. Those calls come either before FLoaded is set or while FLoading is
  // true, so they are dropped here.
  if (!FLoaded || FLoading)
    return;
  FPendingEdits = true;
  FApp->SetModified(true);
}

// With no member the edit is neither bound nor watched, and the caller saves and watches it
// itself. textEdited fires only when the user types, not on setText. A maxLength of 0 or less
// leaves QLineEdit's own limit.
QLineEdit *TAppOptionsDockForm::TextEdit(const char *name, QString TAppProject::*member, int maxLength) {
  auto *edit = new QLineEdit;
  edit->setObjectName(QLatin1String(name));
  if (maxLength > 0)
    edit->setMaxLength(maxLength);
  if (member) {
    FBindings.Text(edit, member);
    connect(edit, &QLineEdit::textEdited, this, &TAppOptionsDockForm::MarkModified);
  }
  return edit;
}

QSpinBox *TAppOptionsDockForm::NumberEdit(const char *name, qint32 TAppProject::*member, int TAppSettings::*setting) {
  auto *edit = new QSpinBox;
  edit->setObjectName(QLatin1String(name));
  // The full int range lets any stored value load unchanged instead of being clamped into a
  // narrower range.
  edit->setRange(INT_MIN, INT_MAX);
  edit->setSingleStep(10);
  FBindings.Number(edit, member);
  // The project member is paired with its TAppSettings field, so ShowWindowPreview can copy the
  // pane's values into a settings object.
  FWindowSettings << TWindowSetting{member, setting};
  connect(edit, &QSpinBox::valueChanged, this, &TAppOptionsDockForm::MarkModified);
  return edit;
}

QComboBox *TAppOptionsDockForm::ChoiceList(const char *name, qint32 TAppProject::*member, int TAppSettings::*setting,
                                           const QStringList &items) {
  auto *list = new QComboBox;
  list->setObjectName(QLatin1String(name));
  list->addItems(items);
  FBindings.Choice(list, member);
  // Window choices are listed in FWindowSettings like the numbers, so they reach the preview too.
  FWindowSettings << TWindowSetting{member, setting};
  connect(list, &QComboBox::currentIndexChanged, this, &TAppOptionsDockForm::MarkModified);
  return list;
}

QCheckBox *TAppOptionsDockForm::FlagBox(const char *name, bool TAppProject::*member, const QString &caption) {
  auto *box = new QCheckBox(caption);
  box->setObjectName(QLatin1String(name));
  FBindings.Flag(box, member);
  connect(box, &QCheckBox::toggled, this, &TAppOptionsDockForm::MarkModified);
  return box;
}

// An edit whose button at its right end lets the user pick a file.
QLineEdit *TAppOptionsDockForm::BrowseEdit(const char *name, const std::function<void(QLineEdit &)> &browse) {
  // The edit is left unbound: its text is read and saved by the code that owns it.
  QLineEdit *edit = TextEdit(name, nullptr);
  QAction *button = edit->addAction(style()->standardIcon(QStyle::SP_DirOpenIcon), QLineEdit::TrailingPosition);
  connect(button, &QAction::triggered, edit, [edit, browse] { browse(*edit); });
  // textChanged rather than textEdited, so that a file picked in the dialog, which arrives through
  // setText, counts as an edit too.
  connect(edit, &QLineEdit::textChanged, this, &TAppOptionsDockForm::MarkModified);
  return edit;
}

QWidget *TAppOptionsDockForm::CreateInterfacePage() {
  FIconEdit = BrowseEdit("AppIconEdit", [this](QLineEdit &edit) { ChooseIconFile(edit); });
  FIconEdit->setToolTip(Tr("Write here an icon path relative to your application file path or just use the "
                           "explore button to choose an icon file."));
  FIconStatusLabel = new QLabel;
  FIconStatusLabel->setObjectName(QStringLiteral("AppIconStatusLabel"));
  FIconStatusLabel->setWordWrap(true);
  FIconStatusLabel->hide();
  // Not gated by loading, so the loaded icon path is checked and its status shown at once.
  connect(FIconEdit, &QLineEdit::textChanged, this, &TAppOptionsDockForm::UpdateIconStatus);
  auto *icon = new QWidget;
  auto *iconLayout = new QVBoxLayout(icon);
  iconLayout->setContentsMargins(0, 0, 0, 0);
  iconLayout->addWidget(FIconEdit);
  iconLayout->addWidget(FIconStatusLabel);
  FThemesList = new QListWidget;
  FThemesList->setObjectName(QStringLiteral("AppThemesListBox"));
  FThemePreview = new QLabel;
  FThemePreview->setObjectName(QStringLiteral("ThemePreview"));
  FThemePreview->setFixedSize(209, 180);
  FThemePreview->setScaledContents(true);
  // The preview reads the selection, which a click changes only after the current row: it follows the selection.
  connect(FThemesList, &QListWidget::itemSelectionChanged, this, &TAppOptionsDockForm::UpdateThemePreview);
  // Clearing and filling the list in LoadThemes also changes the selection; that is dropped while
  // loading.
  connect(FThemesList, &QListWidget::itemSelectionChanged, this, &TAppOptionsDockForm::MarkModified);
  auto *themes = new QWidget;
  auto *themesLayout = new QHBoxLayout(themes);
  themesLayout->addWidget(FThemesList);
  themesLayout->addWidget(FThemePreview, 0, Qt::AlignTop);
  return Column({Labelled(Tr("File path"), icon), Labelled(Tr("Theme"), themes),
                 OptionsTip(Tr("The icon is shown by the app's executables and windows. A path inside the folder "
                               "of the app file is kept relative to that folder."))});
}

QWidget *TAppOptionsDockForm::CreateInformationPage() {
  // The name is bound to nothing. SaveAppOptions hands it to SetAppName, so it needs its own
  // modified connection.
  FNameEdit = TextEdit("AppNameEdit", nullptr, InformationMaxLength);
  connect(FNameEdit, &QLineEdit::textEdited, this, &TAppOptionsDockForm::MarkModified);
  auto *page = new QWidget;
  auto *form = new QFormLayout(page);
  form->addRow(Tr("App name"), FNameEdit);
  const struct {
    const char *Caption;
    const char *Name;
    QString TAppProject::*Member;
    int MaxLength;
  } rows[] = {
      {"Company name", "AppCompanyNameEdit", &TAppProject::CompanyName, InformationMaxLength},
      {"File description", "AppFileDescEdit", &TAppProject::FileDescription, InformationMaxLength},
      {"File version (e.g. 1.0.0.0)", "AppFileVersionEdit", &TAppProject::FileVersion, VersionMaxLength},
      {"Internal name", "AppInternalNameEdit", &TAppProject::InternalName, InformationMaxLength},
      {"Legal copyright", "AppLegalCopyrightEdit", &TAppProject::LegalCopyright, InformationMaxLength},
      {"Legal trademarks", "AppLegalTrademarksEdit", &TAppProject::LegalTrademarks, InformationMaxLength},
      {"Original file name", "AppOrigFileNameEdit", &TAppProject::OriginalFileName, InformationMaxLength},
      {"Program ID", "AppProgramIDEdit", &TAppProject::ProgramID, InformationMaxLength},
      {"Product version (e.g. 1.0.0.0)", "AppProductVersionEdit", &TAppProject::ProductVersion, VersionMaxLength},
      {"Comments", "AppCommentsEdit", &TAppProject::Comments, InformationMaxLength},
  };
  // Each row gets a bound edit, with its caption translated and the length limit from the table.
  for (const auto &row : rows)
    form->addRow(Tr(row.Caption), TextEdit(row.Name, row.Member, row.MaxLength));
  return page;
}

QWidget *TAppOptionsDockForm::CreateContentsPage() {
  // The index path is bound to nothing; IndexHtmlFilePathToSave checks it before every save.
  FIndexEdit = BrowseEdit("AppIndexEdit", [this](QLineEdit &edit) { ChooseIndexFile(edit); });
  FExcludeMasksList = new QListWidget;
  FExcludeMasksList->setObjectName(QStringLiteral("ExcludeMasksListBox"));
  // Extended selection lets Remove delete several masks at once.
  FExcludeMasksList->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // Typing a mask changes nothing by itself; only adding it to the list or removing one marks the
  // project modified.
  FExcludeMaskEdit = TextEdit("ExcludeMaskEdit", nullptr);
  FExcludeMaskEdit->setPlaceholderText(Tr("Type your file mask here"));
  FExcludeMaskAdd = new QPushButton(Tr("Add"));
  FExcludeMaskAdd->setObjectName(QStringLiteral("ExcludeMaskAddButton"));
  FExcludeMaskRemove = new QPushButton(Tr("Remove"));
  FExcludeMaskRemove->setObjectName(QStringLiteral("ExcludeMaskRemoveButton"));
  connect(FExcludeMaskAdd, &QPushButton::clicked, this, &TAppOptionsDockForm::AddExcludeMask);
  connect(FExcludeMaskRemove, &QPushButton::clicked, this, &TAppOptionsDockForm::RemoveExcludeMasks);
  connect(FExcludeMaskEdit, &QLineEdit::textChanged, this, &TAppOptionsDockForm::UpdateActions);
  connect(FExcludeMaskEdit, &QLineEdit::returnPressed, this, &TAppOptionsDockForm::AddExcludeMask);
  connect(FExcludeMasksList, &QListWidget::itemSelectionChanged, this, &TAppOptionsDockForm::UpdateActions);
  auto *masks = new QWidget;
  auto *masksLayout = new QGridLayout(masks);
  masksLayout->addWidget(FExcludeMasksList, 0, 0, 1, 3);
  masksLayout->addWidget(FExcludeMaskEdit, 1, 0);
  masksLayout->addWidget(FExcludeMaskAdd, 1, 1);
  masksLayout->addWidget(FExcludeMaskRemove, 1, 2);
  return Column({Labelled(Tr("App index.html"), FIndexEdit), Labelled(Tr("Exclude masks list"), masks),
                 OptionsTip(Tr("The files of the app's folder that match a mask are left out of the compiled app, "
                               "for example \"*.exe\" or \"*.psd\"."))});
}

QWidget *TAppOptionsDockForm::CreateWindowPage() {
  auto *sizes = new QGroupBox(Tr("Window size"));
  auto *sizesLayout = new QGridLayout(sizes);
  // One object name per preset, in the order of PresetSizes.
  const char *const radioNames[] = {"Size360Radio", "Size640Radio", "Size800Radio", "Size1024Radio"};
  for (int preset = 0; preset < int(std::size(PresetSizes)); ++preset) {
    const QSize size = PresetSizes[preset];
    // The first caption keeps its trailing blank: it is a stored catalog text.
    auto *radio = new QRadioButton(preset == 0 ? Tr("360 x 640 ")
                                               : QStringLiteral("%1 x %2").arg(size.width()).arg(size.height()));
    radio->setObjectName(QLatin1String(radioNames[preset]));
    // size is captured by value, so each radio keeps its own preset after the loop has moved on.
    connect(radio, &QRadioButton::clicked, this, [this, size] { SetPresetSize(size.width(), size.height()); });
    FSizeRadios << radio;
    sizesLayout->addWidget(radio, preset, 0);
  }
  auto *custom = new QRadioButton(Tr("Custom size"));
  custom->setObjectName(QStringLiteral("SizeCustomRadio"));
  // The custom radio is the last entry, so a click on it (which checks it) enables both edits.
  connect(custom, &QRadioButton::clicked, this, [this] {
    FWidthEdit->setEnabled(FSizeRadios.last()->isChecked());
    FHeightEdit->setEnabled(FSizeRadios.last()->isChecked());
  });
  FSizeRadios << custom;
  sizesLayout->addWidget(custom, 4, 0);
  FWidthEdit = NumberEdit("AppWidthEdit", &TAppProject::Width, &TAppSettings::Width);
  FHeightEdit = NumberEdit("AppHeightEdit", &TAppProject::Height, &TAppSettings::Height);
  auto *customForm = new QFormLayout;
  customForm->addRow(Tr("Width"), FWidthEdit);
  customForm->addRow(Tr("Height"), FHeightEdit);
  // The width and height form spans all five radio rows in the second column.
  sizesLayout->addLayout(customForm, 0, 1, 5, 1);

  auto *limits = new QGroupBox(Tr("Size limits and position"));
  auto *limitsForm = new QFormLayout(limits);
  limitsForm->addRow(Tr("Min. width"), NumberEdit("AppMinWidthEdit", &TAppProject::MinWidth, &TAppSettings::MinWidth));
  limitsForm->addRow(Tr("Min. height"),
                     NumberEdit("AppMinHeightEdit", &TAppProject::MinHeight, &TAppSettings::MinHeight));
  limitsForm->addRow(Tr("Max. width"), NumberEdit("AppMaxWidthEdit", &TAppProject::MaxWidth, &TAppSettings::MaxWidth));
  limitsForm->addRow(Tr("Max. height"),
                     NumberEdit("AppMaxHeightEdit", &TAppProject::MaxHeight, &TAppSettings::MaxHeight));
  // Top and left are kept as members so that ShowWindowPreview can write the position it gets
  // back.
  FTopEdit = NumberEdit("AppTopEdit", &TAppProject::Top, &TAppSettings::Top);
  FLeftEdit = NumberEdit("AppLeftEdit", &TAppProject::Left, &TAppSettings::Left);
  limitsForm->addRow(Tr("Top"), FTopEdit);
  limitsForm->addRow(Tr("Left"), FLeftEdit);

  auto *look = new QGroupBox(Tr("Window look"));
  auto *lookForm = new QFormLayout(look);
  lookForm->addRow(Tr("Window position"),
                   ChoiceList("AppWindowPosComboBox", &TAppProject::WindowPosition, &TAppSettings::WindowPosition,
                              {Tr("Desktop center"), Tr("As designed")}));
  lookForm->addRow(Tr("Window style"), ChoiceList("AppWindowStyleComboBox", &TAppProject::WindowStyle,
                                                  &TAppSettings::WindowStyle, {Tr("Normal"), Tr("Full screen")}));
  // The last two captions are not translated.
  lookForm->addRow(Tr("Window border"),
                   ChoiceList("AppWindowBorderComboBox", &TAppProject::WindowBorder, &TAppSettings::WindowBorder,
                              {Tr("None"), Tr("Single"), Tr("Sizeable"), Tr("Dialog"), QStringLiteral("ToolWindow"),
                               QStringLiteral("Size ToolWin")}));
  lookForm->addRow(Tr("Window order"), ChoiceList("AppWindowOrderComboBox", &TAppProject::WindowOrder,
                                                  &TAppSettings::WindowOrder, {Tr("Normal"), Tr("Stay on top")}));
  lookForm->addRow(Tr("Window state"), ChoiceList("AppWindowStateComboBox", &TAppProject::WindowState,
                                                  &TAppSettings::WindowState, {Tr("Normal"), Tr("Maximized")}));
  auto *preview = new QPushButton(Tr("Window preview"));
  preview->setObjectName(QStringLiteral("AppWindowPreviewButton"));
  connect(preview, &QPushButton::clicked, this, &TAppOptionsDockForm::ShowWindowPreview);
  lookForm->addRow(preview);
  return Column({sizes, limits, look});
}

QWidget *TAppOptionsDockForm::CreateCompilationPage() {
  // Kept as members for LoadAppOptions, which checks the 64-bit box when the 32-bit one is off.
  FOutputWin32 =
      FlagBox("OutputWin32CheckBox", &TAppProject::OutputWin32, Tr("Output executables for Microsoft Windows 32 bits"));
  FOutputWin64 =
      FlagBox("OutputWin64CheckBox", &TAppProject::OutputWin64, Tr("Output executables for Microsoft Windows 64 bits"));
  return Column({FlagBox("AllowDebugCheckBox", &TAppProject::AllowDebug,
                         Tr("Allow to debug the app with the Developer Console (F12)")),
                 FOutputWin32, FOutputWin64,
                 FlagBox("AllowContextMenuCheckBox", &TAppProject::AllowContextMenu,
                         Tr("Allow the contextual menu in the app's pages / views")),
                 FlagBox("AllowInstancesCheckBox", &TAppProject::AllowInstances,
                         Tr("Allow to run multiple instances of the app's executables")),
                 FlagBox("DynamicAppTitleCheckBox", &TAppProject::DynamicAppTitle,
                         Tr("Change the app's window title using the HTML title tag")),
                 FlagBox("AllowZoomCheckBox", &TAppProject::AllowZoom,
                         Tr("Allow the user to change the zoom of the app browser"))});
}

QWidget *TAppOptionsDockForm::CreateSigningToolPage() {
  FSigningToolsList = new QListWidget;
  FSigningToolsList->setObjectName(QStringLiteral("SigningToolsListBox"));
  FUnselectSigningTool = new QPushButton(Tr("Unselect"));
  FUnselectSigningTool->setObjectName(QStringLiteral("UnselectSigningToolButton"));
  FUnselectSigningTool->setToolTip(Tr("Press here to unselect the selected signing tool"));
  // Clearing the selection fires itemSelectionChanged, which refreshes the buttons and marks the
  // project. The save then stores an empty tool name.
  connect(FUnselectSigningTool, &QPushButton::clicked, FSigningToolsList, &QListWidget::clearSelection);
  connect(FSigningToolsList, &QListWidget::itemSelectionChanged, this, &TAppOptionsDockForm::UpdateActions);
  connect(FSigningToolsList, &QListWidget::itemSelectionChanged, this, &TAppOptionsDockForm::MarkModified);
  QLabel *link =
      OptionsLink(Tr("Manage signing tools from the program options"), this, [this] { emit SigningToolsRequested(); });
  link->setToolTip(Tr("Press here to open the program options at the signing tools tab"));
  return Column({Labelled(Tr("Configured signing tools"), FSigningToolsList), FUnselectSigningTool, link,
                 OptionsTip(Tr("Signing tools are configured in the program options. The one chosen here signs the "
                               "app's executables after each compilation."))});
}

QWidget *TAppOptionsDockForm::CreateEdgeInstallerPage() {
  FEdgeRuntime = FlagBox("EdgeRuntimeCheckBox", &TAppProject::IncludeEdgeInstaller,
                         Tr("Include the Edge Runtime with the compiled executables"));
  FInstallingColor = new TColorButton(Tr("Installing progress color"));
  FInstallingColor->setObjectName(QStringLiteral("InstallingProgressColor"));
  FIndicatorColor = ChoiceList("InstallingIndicatorColorComboBox", &TAppProject::EdgeInstallIndicatorColor,
                               &TAppSettings::InstallIndicatorColor, {Tr("Black"), Tr("White")});
  FIndicatorType =
      ChoiceList("InstallingIndicatorTypeComboBox", &TAppProject::EdgeInstallIndicatorType,
                 &TAppSettings::InstallIndicatorType, {Tr("Momentum Dots"), Tr("Rotating Sector"), Tr("Sector Ring")});
  FInstallingSample = new QWidget;
  FInstallingSample->setObjectName(QStringLiteral("InstallingSamplePanel"));
  FInstallingSample->setAutoFillBackground(true);
  FInstallingSample->setFixedSize(160, 120);
  FIndicator = new TActivityIndicator;
  FIndicator->setObjectName(QStringLiteral("ActivityIndicator"));
  (new QVBoxLayout(FInstallingSample))->addWidget(FIndicator, 0, Qt::AlignCenter);
  // The four connections keep the sample and the enabled state in step with every control that
  // affects them. The two lists already mark edits through ChoiceList.
  connect(FEdgeRuntime, &QCheckBox::toggled, this, &TAppOptionsDockForm::UpdateInstallingControls);
  connect(FInstallingColor, &TColorButton::ValueChanged, this, &TAppOptionsDockForm::UpdateInstallingControls);
  connect(FInstallingColor, &TColorButton::ValueChanged, this, &TAppOptionsDockForm::MarkModified);
  connect(FIndicatorColor, &QComboBox::currentIndexChanged, this, &TAppOptionsDockForm::UpdateInstallingControls);
  connect(FIndicatorType, &QComboBox::currentIndexChanged, this, &TAppOptionsDockForm::UpdateInstallingControls);
  auto *form = new QWidget;
  auto *formLayout = new QFormLayout(form);
  formLayout->addRow(FInstallingColor);
  formLayout->addRow(Tr("Installing indicator color"), FIndicatorColor);
  formLayout->addRow(Tr("Installing indicator type"), FIndicatorType);
  formLayout->addRow(FInstallingSample);
  return Column({FEdgeRuntime, form, OptionsLink(Tr("More information"), this, [this] {
                   emit HelpRequested(EdgeInstallerHelpTopic, {});
                 })});
}

QWidget *TAppOptionsDockForm::CreateSecurityPage() {
  return Labelled(Tr("Required password"), TextEdit("RequiredPasswordEdit", &TAppProject::Password));
}

QWidget *TAppOptionsDockForm::CreateJavascriptPage() {
  FJavascriptEditor = new TCodeEditorForm;
  // The editor config is loaded here, and the JavaScript highlighter is set later by the
  // constructor.
  FJavascriptEditor->LoadEditorConfig();
  QsciScintilla *editor = FJavascriptEditor->Editor();
  editor->setObjectName(QStringLiteral("JavascriptEditor"));
  editor->setMarginWidth(0, 0);
  editor->setMinimumHeight(400);
  // setText during loading also fires textChanged; MarkModified drops that call.
  connect(editor, &QsciScintilla::textChanged, this, &TAppOptionsDockForm::MarkModified);
  return Column({FJavascriptEditor, OptionsTip(Tr("This script runs at the start of every page of the compiled app, "
                                                  "before the page's own scripts."))});
}

QWidget *TAppOptionsDockForm::CreateArgumentsPage() {
  FArgumentsEdit = TextEdit("ArgumentsEdit", &TAppProject::WebviewArguments);
  QLabel *defaults = OptionsLink(Tr("Set default arguments"), this,
                                 [this] { FArgumentsEdit->setText(TAppSettings::DefaultWebviewArguments()); });
  defaults->setToolTip(Tr("Press here to establish the default value for this app option"));
  return Column({FArgumentsEdit, defaults,
                 OptionsTip(Tr("These are the arguments of the app's browser. Leave them as they are unless you know "
                               "what each one does."))});
}

void TAppOptionsDockForm::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  // Loading is put off until the pane is first shown and runs only once. Later shows keep whatever
  // the controls hold, and a pane with no app loads nothing.
  if (FLoaded || !FApp)
    return;
  FLoaded = true;
  FLoading = true;
  LoadAppOptions();
  FLoading = false;
  // Runs after loading, so the first page appears with its values already filled.
  ShowFirstNode();
}

QString TAppOptionsDockForm::ProjectDirPath() const {
  // Empty while the project has no file path; relative paths then have no folder to resolve
  // against.
  return FApp->FilePath().isEmpty() ? QString() : QFileInfo(FApp->FilePath()).absolutePath();
}

void TAppOptionsDockForm::LoadAppOptions() {
  const TAppProject &project = FApp->Project();
  // For a project not yet saved to a file, the icon and index fields load empty even when the
  // project names them.
  const bool hasFile = QFileInfo(FApp->FilePath()).isFile();
  const auto expanded = [&](const QString &path) {
    // A relative stored path is resolved against the project folder: "img/app.ico" in a project
    // kept in "D:/demo" shows as "D:/demo/img/app.ico".
    return hasFile && !path.isEmpty() ? TSysUtils::ExpandFileNameRelBaseDir(path, ProjectDirPath()) : QString();
  };
  FIconEdit->setText(expanded(project.IcoPath));
  FIndexEdit->setText(expanded(project.IndexHtmlFilePath));
  FNameEdit->setText(project.AppName);
  // The bound controls are filled before the checks below, which read and adjust some of them.
  FBindings.Load(project);
  // At least one target is always built.
  if (!project.OutputWin32)
    FOutputWin64->setChecked(true);
  FInstallingColor->SetValue(project.EdgeInstallFormColor);
  FJavascriptEditor->Editor()->setText(project.WebviewJavascript);
  LoadSigningTools();
  LoadExcludeMasks();
  LoadThemes();
  // These run last because they read values loaded above: UpdateSizeRadios, for one, needs the
  // width and the height.
  UpdateInstallingControls();
  UpdateSizeRadios();
  UpdateThemePreview();
  UpdateActions();
}

// A tool the project names but this configuration lacks is listed all the same, so a save does not drop it.
void TAppOptionsDockForm::LoadSigningTools() {
  FSigningToolsList->clear();
  for (const QString &entry : FSigningToolEntries)
    if (const std::optional<TSigningTool> tool = TSigningTool::FromEntry(entry))
      FSigningToolsList->addItem(tool->Name);
  const QString &chosen = FApp->Project().SigningToolName;
  if (chosen.isEmpty())
    return;
  if (FSigningToolsList->findItems(chosen, Qt::MatchExactly).isEmpty())
    FSigningToolsList->addItem(chosen);
  // The second search finds the item either way, the one already listed or the one just added, and
  // selects it.
  FSigningToolsList->setCurrentItem(FSigningToolsList->findItems(chosen, Qt::MatchExactly).first());
}

void TAppOptionsDockForm::LoadExcludeMasks() {
  FExcludeMasksList->clear();
  const QString &masks = FApp->Project().ExcludeMasks;
  if (masks.trimmed().isEmpty())
    return;
  // Empty parts are skipped and repeats are dropped: "*.exe;;*.psd;*.exe" lists two masks.
  for (const QString &mask : masks.split(QLatin1Char(';'), Qt::SkipEmptyParts))
    if (FExcludeMasksList->findItems(mask, Qt::MatchExactly).isEmpty())
      FExcludeMasksList->addItem(mask);
}

void TAppOptionsDockForm::LoadThemes() {
  FThemesList->clear();
  FThemesList->addItems(TStylesUtils::GetAvailables(true));
  // When the project's theme is not offered, nothing is selected, and a save then stores
  // WindowsTheme.
  const QList<QListWidgetItem *> current = FThemesList->findItems(FApp->Project().Theme, Qt::MatchExactly);
  if (!current.isEmpty())
    FThemesList->setCurrentItem(current.first());
}

// Returns false with nothing saved when there is no app, or when the index page is refused; the
// reason is then shown through FDialogs.
bool TAppOptionsDockForm::SaveOptionsFromMainForm() {
  if (!FApp)
    return false;
  const auto indexHtmlFilePath = IndexHtmlFilePathToSave();
  if (!indexHtmlFilePath) {
    FDialogs.ShowError(indexHtmlFilePath.error());
    return false;
  }
  SaveAppOptions(*indexHtmlFilePath);
  PopupSavedPanel();
  return true;
}

tl::expected<void, QString> TAppOptionsDockForm::StorePendingOptions() {
  // With no edits since the last save there is nothing to store, and the call succeeds at once.
  if (!FPendingEdits)
    return {};
  const auto indexHtmlFilePath = IndexHtmlFilePathToSave();
  // Unlike SaveOptionsFromMainForm, the reason is handed back to the caller rather than shown.
  if (!indexHtmlFilePath)
    return tl::unexpected(indexHtmlFilePath.error());
  SaveAppOptions(*indexHtmlFilePath);
  return {};
}

// The index page to store, or why it cannot be stored: without one, the project would point at its own folder
// and no longer compile.
tl::expected<QString, QString> TAppOptionsDockForm::IndexHtmlFilePathToSave() const {
  const QString typed = FIndexEdit->text().trimmed();
  if (typed.isEmpty())
    return tl::unexpected(Tr("The app's index.html path cannot be empty."));
  // A relative typed path is resolved against the project folder before the file is checked.
  const QString path = TSysUtils::ExpandFileNameRelBaseDir(typed, ProjectDirPath());
  if (!QFileInfo(path).isFile())
    return tl::unexpected(TStrUtils::FormatStr(Tr("The file \"%s\" does not exist."), QDir::toNativeSeparators(path)));
  return path;
}

// An absolute icon path is stored relative to the project file's folder, so the project can move with its
// files; a typed relative path is stored as typed.
void TAppOptionsDockForm::SaveAppOptions(const QString &indexHtmlFilePath) {
  TAppProject &project = FApp->Project();
  const QString icon = FIconEdit->text();
  const QString projectDir = ProjectDirPath();
  // Given a project folder "D:/demo", the icon "D:/demo/img/a.ico" is stored as "img/a.ico". With
  // no project folder, the path is stored as it stands.
  project.IcoPath =
      QDir::isAbsolutePath(icon) && !projectDir.isEmpty() ? QDir(projectDir).relativeFilePath(icon) : icon;
  // An empty name is stored as "New app".
  FApp->SetAppName(FNameEdit->text().isEmpty() ? QStringLiteral("New app") : FNameEdit->text());
  FApp->SetIndexHtmlFilePath(indexHtmlFilePath);
  FBindings.Save(project);
  project.EdgeInstallFormColor = FInstallingColor->Value();
  const QList<QListWidgetItem *> theme = FThemesList->selectedItems();
  // With no theme selected, the project gets WindowsTheme.
  project.Theme = theme.isEmpty() ? WindowsTheme : theme.first()->text();
  project.WebviewJavascript = FJavascriptEditor->Editor()->text();
  const QList<QListWidgetItem *> tool = FSigningToolsList->selectedItems();
  project.SigningToolName = tool.isEmpty() ? QString() : tool.first()->text();
  QStringList masks;
  for (int row = 0; row < FExcludeMasksList->count(); ++row)
    masks << FExcludeMasksList->item(row)->text();
  // Joined with ';', the form LoadExcludeMasks splits again.
  project.ExcludeMasks = masks.join(QLatin1Char(';'));
  // The pane's edits are now in the project, so only the project, not the pane, stays marked as
  // modified.
  FPendingEdits = false;
  FApp->SetModified(true);
}

void TAppOptionsDockForm::ShowPageHelp(const QString &anchor) { emit HelpRequested(HelpTopic, anchor); }

void TAppOptionsDockForm::UpdateSizeRadios() {
  const QSize size(FWidthEdit->value(), FHeightEdit->value());
  // std::find compares both width and height: 800 x 600 matches the preset at index 2.
  const auto preset = std::find(std::begin(PresetSizes), std::end(PresetSizes), size);
  // A size matching no preset gives the end position, index 4, which is the custom radio:
  // FSizeRadios must hold one entry more than PresetSizes.
  FSizeRadios[int(preset - std::begin(PresetSizes))]->setChecked(true);
  const bool custom = FSizeRadios.last()->isChecked();
  FWidthEdit->setEnabled(custom);
  FHeightEdit->setEnabled(custom);
}

void TAppOptionsDockForm::SetPresetSize(int width, int height) {
  // setValue fires valueChanged, so a preset picked by the user marks the project modified.
  FWidthEdit->setValue(width);
  FHeightEdit->setValue(height);
  FWidthEdit->setEnabled(false);
  FHeightEdit->setEnabled(false);
}

void TAppOptionsDockForm::UpdateInstallingControls() {
  const bool included = FEdgeRuntime->isChecked();
  // Without the runtime, the three controls are disabled, but the sample below is still updated.
  for (QWidget *control : std::initializer_list<QWidget *>{FInstallingColor, FIndicatorColor, FIndicatorType})
    control->setEnabled(included);
  QPalette sample = FInstallingSample->palette();
  sample.setColor(QPalette::Window, FInstallingColor->Color());
  FInstallingSample->setPalette(sample);
  // Index 0 is black; any other index, -1 for an empty list included, is white.
  FIndicator->SetIndicatorColor(FIndicatorColor->currentIndex() == 0 ? TActivityIndicatorColor::aicBlack
                                                                     : TActivityIndicatorColor::aicWhite);
  // The clamp keeps the cast inside the three indicator types, so an empty list (-1) gives type 0.
  FIndicator->SetIndicatorType(TActivityIndicatorType(std::clamp(FIndicatorType->currentIndex(), 0, 2)));
}

// The desktop's own look has no style data to draw from: its picture comes with the installation.
// The build takes only an icon file and otherwise keeps the default icon: the field says so as soon as the file
// named is none, with the reason.
void TAppOptionsDockForm::UpdateIconStatus() {
  const QString typed = FIconEdit->text();
  QString status;
  // An empty field clears the status and hides the label.
  if (!typed.isEmpty()) {
    const QString path = TSysUtils::ExpandFileNameRelBaseDir(typed, ProjectDirPath());
    const QString shown = QDir::toNativeSeparators(path);
    if (!QFileInfo(path).isFile())
      status = TStrUtils::FormatStr(Tr("The file \"%s\" does not exist."), shown);
    else if (const auto icon = TIconFile::Load(path); !icon)
      status = TStrUtils::FormatStr(Tr("\"%s\" is not an icon file: the app would keep the default icon."), shown) +
               QLatin1Char('\n') + icon.error();
  }
  FIconStatusLabel->setText(status);
  FIconStatusLabel->setVisible(!status.isEmpty());
}

void TAppOptionsDockForm::UpdateThemePreview() {
  const QList<QListWidgetItem *> selected = FThemesList->selectedItems();
  // With no selection, the preview keeps the picture it shows now.
  if (selected.isEmpty())
    return;
  const QString theme = selected.first()->text();
  // WindowsTheme is drawn as the system look; any other name goes to DrawThemePreview, and its
  // result is not used.
  if (theme == WindowsTheme)
    TStylesUtils::DrawSystemLookPreview(FThemePreview);
  else
    (void)TStylesUtils::DrawThemePreview(theme, FThemePreview);
}

// Where a browse dialog starts: the folder of the file named, else the project's.
QString TAppOptionsDockForm::BrowseFolder(const QLineEdit &edit) const {
  // An empty field starts the dialog in the project folder, which is empty for a project without a
  // file.
  return edit.text().isEmpty() ? ProjectDirPath() : QFileInfo(edit.text()).absolutePath();
}

void TAppOptionsDockForm::ChooseIconFile(QLineEdit &edit) {
  QFileDialog dialog(this, Tr("Choose an ICO file"), BrowseFolder(edit));
  dialog.setNameFilter(Tr("ICO files (*.ico)"));
  dialog.setDefaultSuffix(QStringLiteral("ico"));
  dialog.setFileMode(QFileDialog::ExistingFile);
  // The edit only changes when the dialog is accepted with a file; setText then marks the project
  // modified through BrowseEdit.
  if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
    edit.setText(dialog.selectedFiles().first());
}

void TAppOptionsDockForm::ChooseIndexFile(QLineEdit &edit) {
  QFileDialog dialog(this, Tr("Choose index.html"), BrowseFolder(edit));
  dialog.setNameFilter(Tr("App's index.html files") + QStringLiteral(" (*.html)"));
  dialog.setDefaultSuffix(QStringLiteral("html"));
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setLabelText(QFileDialog::FileName, Tr("App's index.html"));
  dialog.setLabelText(QFileDialog::Accept, Tr("Choose index.html"));
  if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
    edit.setText(dialog.selectedFiles().first());
}

// The preview tries what the pane holds now, not what the project holds.
void TAppOptionsDockForm::ShowWindowPreview() {
  // The project is copied and the bound controls are saved into the copy, so trying the preview
  // leaves the project itself unchanged.
  TAppProject shown = FApp->Project();
  FBindings.Save(shown);
  TAppSettings settings;
  for (const TWindowSetting &window : FWindowSettings)
    settings.*window.Setting = shown.*window.Member;
  const std::optional<QRect> bounds = TWindowTestForm::Preview(FApp->AppName(), settings);
  // When Preview returns no bounds, the pane keeps its values.
  if (!bounds)
    return;
  // These setValue calls fire valueChanged and so mark the project modified. UpdateSizeRadios then
  // picks the radio for the new size.
  FTopEdit->setValue(bounds->top());
  FLeftEdit->setValue(bounds->left());
  FWidthEdit->setValue(bounds->width());
  FHeightEdit->setValue(bounds->height());
  UpdateSizeRadios();
}

void TAppOptionsDockForm::AddExcludeMask() {
  const QString mask = FExcludeMaskEdit->text();
  // A mask of only blanks is ignored; any other mask is added exactly as typed, blanks included.
  if (mask.trimmed().isEmpty())
    return;
  const QList<QListWidgetItem *> held = FExcludeMasksList->findItems(mask, Qt::MatchExactly);
  // A mask already listed is selected instead of being added twice, and the project stays
  // unmarked.
  if (!held.isEmpty()) {
    FExcludeMasksList->clearSelection();
    FExcludeMasksList->setCurrentItem(held.first());
    return;
  }
  FExcludeMasksList->addItem(mask);
  MarkModified();
  // Clearing the field fires textChanged, and UpdateActions then disables Add.
  FExcludeMaskEdit->clear();
  FExcludeMaskEdit->setFocus();
}

void TAppOptionsDockForm::RemoveExcludeMasks() {
  const QList<QListWidgetItem *> removed = FExcludeMasksList->selectedItems();
  // The project is marked only when something is actually removed.
  if (!removed.isEmpty())
    MarkModified();
  // Deleting a QListWidgetItem takes it out of the list.
  qDeleteAll(removed);
  FExcludeMaskEdit->setFocus();
  // Called after the deletion, so Remove is disabled once the selection is gone.
  UpdateActions();
}

void TAppOptionsDockForm::UpdateActions() {
  // A mask of only blanks keeps Add disabled, as AddExcludeMask would ignore it anyway.
  FExcludeMaskAdd->setEnabled(!FExcludeMaskEdit->text().trimmed().isEmpty());
  FExcludeMaskRemove->setEnabled(!FExcludeMasksList->selectedItems().isEmpty());
  FUnselectSigningTool->setEnabled(!FSigningToolsList->selectedItems().isEmpty());
}

} // namespace vantorel::ide
