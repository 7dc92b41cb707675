/*
 * Asks for a project's index page and takes it only once it names an existing file. Every edit of
 * the path, whether typed or picked through the field's browse button, reruns Refusal. The result
 * enables OK only when it is empty and shows the reason in the refusal label otherwise. OK checks
 * once more before accepting. The sample button closes the dialog as a cancel and then emits its
 * signal. Placement comes from the configuration through TPlacedDialog.
 */
#include "ide/dialogs/NewAppIndexFileForm.h"

#include "shared/config/ProgramConfig.h"
#include "shared/i18n/I18nModule.h"
#include "shared/core/StrUtils.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace vantorel::ide {

namespace {

// Where and how large the dialog opens until a placement has been stored.
constexpr QRect DesignedBounds(100, 100, 486, 190);

} // namespace

TNewAppIndexFileForm::TNewAppIndexFileForm(TProgramConfig &config, QWidget *parent)
    : TPlacedDialog(config.NewAppIndexFileForm.Position, parent), FAppIndexFileEdit(new QLineEdit),
      FRefusalLabel(new QLabel), FOkButton(new QPushButton(Tr("OK"))),
      FOpenSampleButton(new QPushButton(Tr("Open a sample"))) {
  setObjectName(QStringLiteral("NewAppIndexFileForm"));
  setWindowTitle(Tr("New app's index.html file"));
  // These bounds are used only when no placement is stored; on first show TPlacedDialog applies a
  // stored one over them.
  setGeometry(DesignedBounds);

  auto *userLabel = new QLabel(Tr("App's index.html path"));
  userLabel->setToolTip(Tr("Type here the path of your app's index.html file"));
  QFont bold = userLabel->font();
  bold.setBold(true);
  userLabel->setFont(bold);
  FAppIndexFileEdit->setObjectName(QStringLiteral("AppIndexFileEdit"));
  FAppIndexFileEdit->setPlaceholderText(Tr("Here your app's index.html file path"));
  // The browse button sits inside the path field, at its trailing end.
  QAction *browse =
      FAppIndexFileEdit->addAction(style()->standardIcon(QStyle::SP_DirOpenIcon), QLineEdit::TrailingPosition);
  browse->setToolTip(Tr("Press here to choose an index.html file"));
  // OK stays disabled until the path is right; this line says what it still needs.
  FRefusalLabel->setObjectName(QStringLiteral("RefusalLabel"));
  FRefusalLabel->setWordWrap(true);
  auto *tip = new QLabel(Tr("The directory in which your index.html is placed will be considered the root directory "
                            "of your app. See the program's help file for more information and details."));
  tip->setWordWrap(true);

  FOpenSampleButton->setObjectName(QStringLiteral("OpenSampleButton"));
  FOkButton->setObjectName(QStringLiteral("OkButton"));
  FOkButton->setDefault(true);
  auto *cancel = new QPushButton(Tr("Cancel"));
  auto *buttons = new QHBoxLayout;
  buttons->addWidget(FOpenSampleButton);
  buttons->addStretch();
  buttons->addWidget(FOkButton);
  buttons->addWidget(cancel);

  auto *layout = new QVBoxLayout(this);
  layout->addWidget(userLabel);
  layout->addWidget(FAppIndexFileEdit);
  layout->addWidget(FRefusalLabel);
  layout->addWidget(tip);
  layout->addStretch();
  layout->addLayout(buttons);

  connect(browse, &QAction::triggered, this, &TNewAppIndexFileForm::AppIndexFileEditRightButtonClick);
  // Each text change, including one made by the browse dialog, reruns the check.
  connect(FAppIndexFileEdit, &QLineEdit::textChanged, this, &TNewAppIndexFileForm::PickFileActionUpdate);
  connect(FOkButton, &QPushButton::clicked, this, &TNewAppIndexFileForm::PickFileActionExecute);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(FOpenSampleButton, &QPushButton::clicked, this, &TNewAppIndexFileForm::OpenSampleButtonClick);
  // Run once here, so OK starts disabled and the label explains the empty path before any typing.
  PickFileActionUpdate();
}

void TNewAppIndexFileForm::showEvent(QShowEvent *event) {
  FAppIndexFileEdit->setFocus();
  TPlacedDialog::showEvent(event);
}

QString TNewAppIndexFileForm::IndexHtmlFilePath() const {
  const QString text = FAppIndexFileEdit->text();
  // An empty field stays empty rather than becoming the working folder. A relative path is
  // resolved against the working folder: "site/index.html" run from /home/u gives
  // /home/u/site/index.html.
  return text.isEmpty() ? QString() : QFileInfo(text).absoluteFilePath();
}

QString TNewAppIndexFileForm::Refusal() const {
  if (FAppIndexFileEdit->text().isEmpty())
    return Tr("Type the path of your app's index.html file, or choose the file with the button at the end of "
              "the field.");
  const QFileInfo file(IndexHtmlFilePath());
  // Any existing file passes; its name and extension are not checked.
  if (file.isFile())
    return {};
  if (file.isDir())
    return TStrUtils::FormatStr(Tr("\"%s\" is a folder: choose the index.html file in it."), FAppIndexFileEdit->text());
  return TStrUtils::FormatStr(Tr("The file \"%s\" does not exist."), FAppIndexFileEdit->text());
}

void TNewAppIndexFileForm::AppIndexFileEditRightButtonClick() {
  QFileDialog dialog(this, Tr("Choose index.html"));
  // Several files may be picked, but only the first one is put in the field.
  dialog.setFileMode(QFileDialog::ExistingFiles);
  dialog.setNameFilter(Tr("App's index.html files") + QStringLiteral(" (*.html)"));
  dialog.setDefaultSuffix(QStringLiteral("html"));
  dialog.setLabelText(QFileDialog::FileName, Tr("App's index.html"));
  dialog.setLabelText(QFileDialog::Accept, Tr("Choose index.html"));
  if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
    FAppIndexFileEdit->setText(dialog.selectedFiles().constFirst());
}

void TNewAppIndexFileForm::PickFileActionUpdate() {
  const QString refusal = Refusal();
  FOkButton->setEnabled(refusal.isEmpty());
  FRefusalLabel->setText(refusal);
  FRefusalLabel->setVisible(!refusal.isEmpty());
}

// The file may have gone since OK was enabled: check again rather than create a project on nothing.
void TNewAppIndexFileForm::PickFileActionExecute() {
  // The check may still refuse here, so the user is told why; the update below then sets OK and
  // the label to the current state.
  const QString refusal = Refusal();
  if (refusal.isEmpty())
    accept();
  else if (I18nModule)
    I18nModule->ShowMessage(refusal);
  PickFileActionUpdate();
}

void TNewAppIndexFileForm::OpenSampleButtonClick() {
  // Rejecting first means the dialog is closed, and its placement saved, before anyone handles the
  // signal.
  reject();
  emit OpenSampleRequested();
}

} // namespace vantorel::ide
