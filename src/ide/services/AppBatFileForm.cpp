/*
 * Builds the batch compiler dialog: two check boxes, a tip, and Help, OK and Cancel buttons,
 * placed where the configuration says. Each time the dialog is shown, the boxes are loaded from
 * the configuration. OK stores them back, then passes them to a TBatFileModule, which asks where
 * to write the script for the project path given here. Help only emits HelpRequested, and Cancel
 * rejects without touching the configuration.
 */
#include "ide/services/AppBatFileForm.h"

#include "ide/services/BatFileModule.h"
#include "shared/config/ProgramConfig.h"
#include "shared/i18n/I18nModule.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vantorel::ide {

// The widgets are made without a parent. Adding them to layouts that belong to widgets makes those
// widgets their parents, so the dialog frees them.
TAppBatFileForm::TAppBatFileForm(TProgramConfig &config, QString projectFilePath, QWidget *parent)
    : TPlacedDialog(config.AppBatFileForm.Position, parent), FConfig(config),
      FProjectFilePath(std::move(projectFilePath)),
      FIncludeDebugCheckbox(new QCheckBox(TI18nModule::Tr(QStringLiteral("Allow debug")))),
      FIncludePauseCheckbox(new QCheckBox(TI18nModule::Tr(QStringLiteral("Pause process after compile")))),
      FOkButton(new QPushButton(TI18nModule::Tr(QStringLiteral("OK")))),
      FHelpButton(new QPushButton(TI18nModule::Tr(QStringLiteral("Help")))) {
  setWindowTitle(TI18nModule::Tr(QStringLiteral("Batch compiler")));
  // The object names let findChild look the boxes up by name.
  FIncludeDebugCheckbox->setObjectName(QStringLiteral("IncludeDebugCheckbox"));
  FIncludePauseCheckbox->setObjectName(QStringLiteral("IncludePauseCheckbox"));
  auto *options = new QGroupBox(TI18nModule::Tr(QStringLiteral("Options")));
  auto *optionsLayout = new QVBoxLayout(options);
  optionsLayout->addWidget(FIncludeDebugCheckbox);
  optionsLayout->addWidget(FIncludePauseCheckbox);
  auto *tip = new QLabel(TI18nModule::Tr(QStringLiteral(
      "Click the OK button to create a script file ready to be used to compile the current app using the Keldane "
      "Vantorel command line compiler.")));
  tip->setWordWrap(true);
  auto *buttons = new QDialogButtonBox;
  buttons->addButton(FHelpButton, QDialogButtonBox::HelpRole);
  // OK has the accept role, but the box's accepted signal is never connected. Closing therefore
  // goes only through OkButtonClick, which calls accept() after writing.
  buttons->addButton(FOkButton, QDialogButtonBox::AcceptRole);
  buttons->addButton(TI18nModule::Tr(QStringLiteral("Cancel")), QDialogButtonBox::RejectRole);
  // Enter presses OK.
  FOkButton->setDefault(true);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(options);
  layout->addWidget(tip);
  layout->addWidget(buttons);
  connect(FOkButton, &QPushButton::clicked, this, &TAppBatFileForm::OkButtonClick);
  // Cancel, with the reject role, closes the dialog with no change to the configuration.
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // Help leaves the dialog open.
  connect(FHelpButton, &QPushButton::clicked, this, &TAppBatFileForm::HelpRequested);
}

// Boxes changed and then cancelled go back to the stored values the next time the dialog is shown.
void TAppBatFileForm::showEvent(QShowEvent *event) {
  FIncludeDebugCheckbox->setChecked(FConfig.BatFile.IncludeDebug);
  FIncludePauseCheckbox->setChecked(FConfig.BatFile.IncludePause);
  // With focus on OK, Enter or Space confirms straight away.
  FOkButton->setFocus();
  TPlacedDialog::showEvent(event);
}

// A cancelled save still closes the dialog: the user has answered it.
void TAppBatFileForm::OkButtonClick() {
  // The choices are stored before the save dialog opens, so they are kept even when no script is
  // written.
  FConfig.BatFile.IncludeDebug = FIncludeDebugCheckbox->isChecked();
  FConfig.BatFile.IncludePause = FIncludePauseCheckbox->isChecked();
  // SaveBatFile runs its file dialog modally, owned by this dialog, and returns only when done.
  TBatFileModule(FIncludeDebugCheckbox->isChecked(), FIncludePauseCheckbox->isChecked())
      .SaveBatFile(this, FProjectFilePath);
  accept();
}

} // namespace vantorel::ide
