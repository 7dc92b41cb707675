#pragma once

#include "ide/dialogs/PlacedDialog.h"

#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

namespace vantorel {
class TProgramConfig;
}

namespace vantorel::ide {

// Asks for the index page of a new project; its folder becomes the app's root.
class TNewAppIndexFileForm : public TPlacedDialog {
  Q_OBJECT

public:
  explicit TNewAppIndexFileForm(TProgramConfig &config, QWidget *parent = nullptr);

  QLineEdit *AppIndexFileEdit() const { return FAppIndexFileEdit; }
  QPushButton *OkButton() const { return FOkButton; }
  // Says what OK still needs; hidden while OK is enabled.
  QLabel *RefusalLabel() const { return FRefusalLabel; }
  QPushButton *OpenSampleButton() const { return FOpenSampleButton; }

  // The chosen index page as an absolute path, so the project does not depend on the working folder.
  QString IndexHtmlFilePath() const;
  // Why the typed path cannot be taken; empty when it can.
  QString Refusal() const;

signals:
  // The user would rather start from a sample: the dialog has closed with Cancel.
  void OpenSampleRequested();

protected:
  void showEvent(QShowEvent *event) override;

private:
  void AppIndexFileEditRightButtonClick();
  void PickFileActionUpdate();
  void PickFileActionExecute();
  void OpenSampleButtonClick();

  QLineEdit *FAppIndexFileEdit;
  QLabel *FRefusalLabel;
  QPushButton *FOkButton;
  QPushButton *FOpenSampleButton;
};

} // namespace vantorel::ide
