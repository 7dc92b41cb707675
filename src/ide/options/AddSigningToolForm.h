#pragma once

#include "ide/dialogs/PlacedDialog.h"

#include <QString>
#include <QStringList>

class QLineEdit;
class QPushButton;

namespace vantorel {
class TProgramConfig;
}

namespace vantorel::ide {

// "Add signing tool" / "Edit signing tool": a tool's name and its command line with the %EXE% token.
class TAddSigningToolForm : public TPlacedDialog {
  Q_OBJECT

public:
  // existingNames: the tools listed now; editedName: the tool being edited, empty when one is added.
  TAddSigningToolForm(TProgramConfig &config, QStringList existingNames, QString editedName, QWidget *parent = nullptr);

  QLineEdit *SigningToolNameEdit() const { return FNameEdit; }
  QLineEdit *SigningToolCmdEdit() const { return FCmdEdit; }
  QPushButton *OkButton() const { return FOkButton; }

  // Why the typed tool cannot be taken; empty when it can.
  QString Refusal() const;

signals:
  void HelpRequested();

protected:
  void showEvent(QShowEvent *event) override;

private:
  void OkButtonActionUpdate();
  void OkButtonActionExecute();

  QStringList FExistingNames;
  QString FEditedName;
  QLineEdit *FNameEdit;
  QLineEdit *FCmdEdit;
  QPushButton *FOkButton;
};

} // namespace vantorel::ide
