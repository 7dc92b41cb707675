#pragma once

#include "ide/project/AppDialogs.h"

class QWidget;

namespace vantorel::ide {

// The projects' questions as the program's file dialogs and message boxes, over the window given.
class TAppFileDialogs final : public IAppDialogs {
public:
  explicit TAppFileDialogs(QWidget *owner) : FOwner(owner) {}

  QString AskSavePath(const QString &folder, const QString &fileName) override;
  QStringList AskOpenPaths(const QString &folder) override;
  TMsgDlgBtn Ask(const QString &text, const TMsgDlgButtons &buttons, TMsgDlgBtn defaultButton) override;
  void ShowError(const QString &text) override;

private:
  QWidget *FOwner;
};

} // namespace vantorel::ide
