/*
 * Shows the toolkit's modal open, save and folder dialogs and returns the one chosen path, or
 * nothing on cancel. Each public call builds a heap dialog parented to the active window, sets its
 * mode and options, and passes it to Run. Run watches the dialog through a guard, so a dialog
 * freed while it runs yields nothing instead of a dangling read.
 */
#include "runtime/bridge/desktop/BridgeDesktopFileDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QPointer>

namespace vantorel {

namespace {

// Each type becomes a filter text such as "Text (*.txt)" from name "Text" and mask "*.txt".
QStringList NameFilters(const QList<TBridgeFileType> &types) {
  QStringList filters;
  for (const TBridgeFileType &type : types)
    filters << type.Name + QStringLiteral(" (") + type.Mask + QLatin1Char(')');
  return filters;
}

// Runs the dialog modally. The dialog lives on the heap under the active window: while it runs, the page
// may close that window, which then frees the dialog with it.
std::optional<QString> Run(QFileDialog *dialog) {
  const QPointer<QFileDialog> guard(dialog);
  const bool accepted = dialog->exec() == QDialog::Accepted;
  if (!guard)
    return std::nullopt;
  const QStringList chosen = guard->selectedFiles();
  // Deferred freeing, so a finished dialog never stays on under its window.
  guard->deleteLater();
  if (!accepted || chosen.isEmpty())
    return std::nullopt;
  return chosen.first();
}

QFileDialog *MakeFileDialog(const TBridgeFileDialogOptions &options, QFileDialog::AcceptMode mode) {
  auto *dialog = new QFileDialog(QApplication::activeWindow(), options.Title);
  dialog->setAcceptMode(mode);
  dialog->setNameFilters(NameFilters(options.FileTypes));
  // With no types the filter list is empty and nothing is selected; otherwise the first type is
  // preselected.
  if (!options.FileTypes.isEmpty())
    dialog->selectNameFilter(NameFilters(options.FileTypes).first());
  dialog->selectFile(options.FileName);
  return dialog;
}

} // namespace

std::optional<QString> TBridgeDesktopFileDialogs::OpenFile(const TBridgeFileDialogOptions &options) {
  QFileDialog *dialog = MakeFileDialog(options, QFileDialog::AcceptOpen);
  dialog->setFileMode(QFileDialog::ExistingFile);
  return Run(dialog);
}

std::optional<QString> TBridgeDesktopFileDialogs::SaveFile(const TBridgeFileDialogOptions &options) {
  QFileDialog *dialog = MakeFileDialog(options, QFileDialog::AcceptSave);
  dialog->setFileMode(QFileDialog::AnyFile);
  // The option is inverted: a prompt is wanted exactly when confirmation is not switched off.
  dialog->setOption(QFileDialog::DontConfirmOverwrite, !options.OverwritePrompt);
  return Run(dialog);
}

std::optional<QString> TBridgeDesktopFileDialogs::SelectFolder(const QString &title) {
  auto *dialog = new QFileDialog(QApplication::activeWindow(), title);
  dialog->setFileMode(QFileDialog::Directory);
  dialog->setOption(QFileDialog::ShowDirsOnly, true);
  return Run(dialog);
}

} // namespace vantorel
