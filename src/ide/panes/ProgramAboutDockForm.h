#pragma once

#include "ide/panes/ProgramPageDockForm.h"

namespace vantorel {
class TProgramConfig;
}

namespace vantorel::ide {

// The installation's about page in the user's language.
class TProgramAboutDockForm : public TProgramPageDockForm {
  Q_OBJECT

public:
  TProgramAboutDockForm(IBrowserForm *browserForm, TActionImages &images, const TProgramConfig &config,
                        QWidget *parent = nullptr);

protected:
  QString HomePage() const override;
};

} // namespace vantorel::ide
