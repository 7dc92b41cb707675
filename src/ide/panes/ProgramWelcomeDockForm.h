#pragma once

#include "ide/panes/ProgramPageDockForm.h"

namespace vantorel {
class TProgramConfig;
}

namespace vantorel::ide {

// The installation's welcome page in the user's language.
class TProgramWelcomeDockForm : public TProgramPageDockForm {
  Q_OBJECT

public:
  TProgramWelcomeDockForm(IBrowserForm *browserForm, TActionImages &images, const TProgramConfig &config,
                          QWidget *parent = nullptr);

protected:
  QString HomePage() const override;
};

} // namespace vantorel::ide
