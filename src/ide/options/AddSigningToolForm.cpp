/*
 * Shows the dialog for adding or editing one signing tool, a name plus a command line. OK is
 * enabled only while both fields hold something other than blanks. A click on OK runs Refusal and
 * accepts only when it finds nothing to object to. Otherwise the reason is shown and the dialog
 * stays open. Help only raises HelpRequested for the owner to handle.
 */
#include "ide/options/AddSigningToolForm.h"

#include "shared/config/SigningTool.h"
#include "shared/config/ProgramConfig.h"
#include "shared/i18n/I18nModule.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vantorel::ide {

TAddSigningToolForm::TAddSigningToolForm(TProgramConfig &config, QStringList existingNames, QString editedName,
                                         QWidget *parent)
    : TPlacedDialog(config.AddSigningToolForm.Position, parent), FExistingNames(std::move(existingNames)),
      FEditedName(std::move(editedName)), FNameEdit(new QLineEdit), FCmdEdit(new QLineEdit),
      FOkButton(new QPushButton(TI18nModule::Tr(QStringLiteral("OK")))) {
  // An empty editedName means a new tool, and it also picks the title.
  setWindowTitle(TI18nModule::Tr(FEditedName.isEmpty() ? QStringLiteral("Add signing tool")
                                                       : QStringLiteral("Edit signing tool")));
  FNameEdit->setObjectName(QStringLiteral("SigningToolNameEdit"));
  FNameEdit->setPlaceholderText(TI18nModule::Tr(QStringLiteral("Type here the signing tool name")));
  FCmdEdit->setObjectName(QStringLiteral("SigningToolCmdEdit"));
  FCmdEdit->setPlaceholderText(TI18nModule::Tr(QStringLiteral("Type here the signing tool command line")));
  auto *fields = new QFormLayout;
  fields->addRow(TI18nModule::Tr(QStringLiteral("Signing tool name")), FNameEdit);
  fields->addRow(TI18nModule::Tr(QStringLiteral("Signing tool command line")), FCmdEdit);
  auto *tip = new QLabel(TI18nModule::Tr(QStringLiteral(
      "Place at the command line string the %EXE% variable / token, which will replaced at runtime with the quoted "
      "app executable path that you want to sign. See the program help for more information and details.")));
  tip->setWordWrap(true);
  auto *buttons = new QDialogButtonBox;
  QPushButton *help = buttons->addButton(TI18nModule::Tr(QStringLiteral("Help")), QDialogButtonBox::HelpRole);
  // Only OK's clicked signal is connected, not the box's accepted signal, so the dialog can accept
  // only through OkButtonActionExecute and its checks.
  buttons->addButton(FOkButton, QDialogButtonBox::AcceptRole);
  buttons->addButton(TI18nModule::Tr(QStringLiteral("Cancel")), QDialogButtonBox::RejectRole);
  FOkButton->setDefault(true);
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(fields);
  layout->addWidget(tip);
  layout->addWidget(buttons);
  connect(FNameEdit, &QLineEdit::textChanged, this, &TAddSigningToolForm::OkButtonActionUpdate);
  connect(FCmdEdit, &QLineEdit::textChanged, this, &TAddSigningToolForm::OkButtonActionUpdate);
  connect(FOkButton, &QPushButton::clicked, this, &TAddSigningToolForm::OkButtonActionExecute);
  // Cancel rejects with no checks at all.
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(help, &QPushButton::clicked, this, &TAddSigningToolForm::HelpRequested);
  // Called once here so that OK starts disabled while both fields are still empty.
  OkButtonActionUpdate();
}

void TAddSigningToolForm::showEvent(QShowEvent *event) {
  // Focus is set before the base class handles the show, so the name field takes the first
  // keystroke.
  FNameEdit->setFocus();
  TPlacedDialog::showEvent(event);
}

void TAddSigningToolForm::OkButtonActionUpdate() {
  // A field holding only blanks counts as empty. Refusal still reads the fields untrimmed.
  FOkButton->setEnabled(!FNameEdit->text().trimmed().isEmpty() && !FCmdEdit->text().trimmed().isEmpty());
}

// The checks run in order and the first failing one is reported, so a duplicate name is reported
// before a missing %EXE%.
QString TAddSigningToolForm::Refusal() const {
  const QString name = FNameEdit->text();
  // Keeping the edited tool's own name is allowed. The comparison is exact and case-sensitive, so
  // "Sign" and "sign" count as two names.
  if (name != FEditedName && FExistingNames.contains(name))
    return TI18nModule::Tr(QStringLiteral("The signing tool name you type already exists."));
  // The token may be written in any letter case: "%exe%" passes.
  if (!FCmdEdit->text().contains(QStringLiteral("%EXE%"), Qt::CaseInsensitive))
    return TI18nModule::Tr(QStringLiteral("You did not use the %EXE% variable in the signing tool command line."));
  // The separator inside a field would split the tool differently when the configuration is read again.
  if (name.contains(TSigningTool::Separator) || FCmdEdit->text().contains(TSigningTool::Separator))
    return TI18nModule::Tr(QStringLiteral("The signing tool name and command line cannot hold the character ¶."));
  return {};
}

void TAddSigningToolForm::OkButtonActionExecute() {
  const QString refusal = Refusal();
  // Without an i18n module the refusal is not shown, and the dialog just stays open.
  if (refusal.isEmpty())
    accept();
  else if (I18nModule)
    I18nModule->ShowMessage(refusal);
}

} // namespace vantorel::ide
