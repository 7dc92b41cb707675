/*
 * Implements the projects' dialogs with Qt file dialogs limited to .vkr app files, and with the
 * i18n module's message boxes. Both file dialogs get the same title, accept label, filter and
 * default suffix from PrepareAppDialog.
 */
#include "ide/project/AppFileDialogs.h"

#include "ide/dialogs/SaveFileDialog.h"

#include <QDir>
#include <QFileDialog>

namespace vantorel::ide {

namespace {

QString AppFilesFilter() { return TI18nModule::Tr(QStringLiteral("App files")) + QStringLiteral(" (*.vkr)"); }

void PrepareAppDialog(QFileDialog &dialog, const QString &label) {
  dialog.setWindowTitle(label);
  dialog.setLabelText(QFileDialog::Accept, label);
  dialog.setNameFilter(AppFilesFilter());
  dialog.setDefaultSuffix(QStringLiteral("vkr"));
}

} // namespace

QString TAppFileDialogs::AskSavePath(const QString &folder, const QString &fileName) {
  TSaveFileDialog dialog(FOwner, QString(), QStringLiteral("vkr"));
  PrepareAppDialog(dialog, TI18nModule::Tr(QStringLiteral("Save app")));
  // An empty folder opens the save dialog in the home folder, while AskOpenPaths leaves the
  // directory unset in that case.
  dialog.setDirectory(folder.isEmpty() ? QDir::homePath() : folder);
  dialog.selectFile(fileName);
  // Only the first selected file is returned, and value(0) gives an empty string when there is
  // none.
  return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

QStringList TAppFileDialogs::AskOpenPaths(const QString &folder) {
  QFileDialog dialog(FOwner);
  if (!folder.isEmpty())
    dialog.setDirectory(folder);
  PrepareAppDialog(dialog, TI18nModule::Tr(QStringLiteral("Open app")));
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFiles);
  return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles() : QStringList();
}

TMsgDlgBtn TAppFileDialogs::Ask(const QString &text, const TMsgDlgButtons &buttons, TMsgDlgBtn defaultButton) {
  // Without an I18nModule no box is shown and the default button counts as the answer. ShowError
  // likewise shows nothing then.
  return I18nModule ? I18nModule->Show(text, TMsgDlgType::Warning, buttons, defaultButton) : defaultButton;
}

void TAppFileDialogs::ShowError(const QString &text) {
  if (I18nModule)
    I18nModule->ShowError(text);
}

} // namespace vantorel::ide
