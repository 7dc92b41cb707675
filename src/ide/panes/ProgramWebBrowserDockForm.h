#pragma once

#include "ide/panes/ProgramPageDockForm.h"

namespace vantorel::ide {

// Outside web pages that the main window's commands open. They get no page object and no answer: a click only tells
// the window that the user works in this panel.
class TProgramWebBrowserDockForm : public TProgramPageDockForm {
  Q_OBJECT

public:
  TProgramWebBrowserDockForm(IBrowserForm *browserForm, TActionImages &images, QWidget *parent = nullptr);
};

} // namespace vantorel::ide
