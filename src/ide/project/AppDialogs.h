#pragma once

#include "shared/i18n/I18nModule.h"

#include <QString>
#include <QStringList>

namespace vantorel::ide {

// The questions the projects ask their user. The program answers with real dialogs; tests script the answers.
class IAppDialogs {
public:
  virtual ~IAppDialogs() = default;

  // The "Save app" dialog; empty when cancelled.
  virtual QString AskSavePath(const QString &folder, const QString &fileName) = 0;
  // The "Open app" dialog, in the folder given (empty: where it was last); every file chosen, none when cancelled.
  virtual QStringList AskOpenPaths(const QString &folder) = 0;
  // A warning with the buttons given.
  virtual TMsgDlgBtn Ask(const QString &text, const TMsgDlgButtons &buttons, TMsgDlgBtn defaultButton) = 0;
  virtual void ShowError(const QString &text) = 0;
};

} // namespace vantorel::ide
