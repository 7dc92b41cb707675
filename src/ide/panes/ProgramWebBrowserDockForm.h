#pragma once

#include "ide/panes/ProgramPageDockForm.h"

namespace vantorel::ide {

// Outside web pages that the main window's commands open. They get no page object, and the browser form's own
// handler answers nothing: a click only gives the focus to the pane.
class TProgramWebBrowserDockForm : public TProgramPageDockForm {
  Q_OBJECT

public:
  TProgramWebBrowserDockForm(IBrowserForm *browserForm, TActionImages &images, QWidget *parent = nullptr);
};

} // namespace vantorel::ide
