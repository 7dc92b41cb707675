#pragma once

#include "ide/dialogs/PlacedDialog.h"

#include <QString>

class QCheckBox;
class QPushButton;

namespace vantorel {
class TProgramConfig;
}

namespace vantorel::ide {

// "Batch compiler": the options of a compile script for the current project. OK writes the script; the check
// boxes and the dialog's placement are kept in the configuration.
class TAppBatFileForm : public TPlacedDialog {
  Q_OBJECT

public:
  TAppBatFileForm(TProgramConfig &config, QString projectFilePath, QWidget *parent = nullptr);

  QCheckBox *IncludeDebugCheckbox() const { return FIncludeDebugCheckbox; }
  QCheckBox *IncludePauseCheckbox() const { return FIncludePauseCheckbox; }
  QPushButton *OkButton() const { return FOkButton; }
  QPushButton *HelpButton() const { return FHelpButton; }

signals:
  // The command-line compiler's help page is asked for.
  void HelpRequested();

protected:
  void showEvent(QShowEvent *event) override;

private:
  void OkButtonClick();

  TProgramConfig &FConfig;
  QString FProjectFilePath;
  QCheckBox *FIncludeDebugCheckbox;
  QCheckBox *FIncludePauseCheckbox;
  QPushButton *FOkButton;
  QPushButton *FHelpButton;
};

} // namespace vantorel::ide
