/*
 * A save dialog that adds the default suffix to a bare typed name when it is accepted. This lets
 * the toolkit read the chosen path with its extension.
 */
#include "ide/dialogs/SaveFileDialog.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>

namespace vantorel::ide {

TSaveFileDialog::TSaveFileDialog(QWidget *parent, const QString &caption, const QString &suffix)
    : QFileDialog(parent, caption) {
  setAcceptMode(QFileDialog::AcceptSave);
  setFileMode(QFileDialog::AnyFile);
  setDefaultSuffix(suffix);
}

QString TSaveFileDialog::WithSuffix(const QString &typed, const QString &suffix, const QString &folder) {
  const QString ending = u'.' + suffix;
  // Some text is left unchanged: empty text, text that already has the ending, wildcard patterns,
  // and names of folders, so the dialog can still browse. With suffix "txt", "report" becomes
  // "report.txt", while "docs" stays as it is when docs is a folder.
  if (typed.isEmpty() || typed.endsWith(ending) || typed.contains(u'*') || typed.contains(u'?') ||
      typed.endsWith(u'/') || QFileInfo(QDir(folder).absoluteFilePath(typed)).isDir())
    return typed;
  return typed + ending;
}

void TSaveFileDialog::accept() {
  // The toolkit's own name field: what it reads the chosen file from.
  if (auto *edit = findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))) {
    const QString typed = edit->text();
    const QString suffixed = WithSuffix(typed, defaultSuffix(), directory().absolutePath());
    if (suffixed != typed)
      edit->setText(suffixed);
  }
  QFileDialog::accept();
}

} // namespace vantorel::ide
