#pragma once

#include <QFileDialog>

namespace vantorel::ide {

// A save dialog whose chosen name always ends in its default suffix. The toolkit's own dialog adds the suffix only
// when the bare name typed is no folder in the program's working folder, wherever the dialog shows: a project saved
// as "MyFirstApp" from a home holding a folder of that name went out without its extension.
class TSaveFileDialog : public QFileDialog {
  Q_OBJECT

public:
  TSaveFileDialog(QWidget *parent, const QString &caption, const QString &suffix);

  // The name typed, with the suffix added unless it ends in it already; a folder of the dialog's own folder, or a
  // pattern, is left to the toolkit, which opens or applies it.
  static QString WithSuffix(const QString &typed, const QString &suffix, const QString &folder);

  void accept() override;
};

} // namespace vantorel::ide
