/*
 * Makes a pane for outside web pages. It has no home hint, so it gets no Home action, and its
 * browser form runs without the page object or request handling.
 */
#include "ide/panes/ProgramWebBrowserDockForm.h"

#include "runtime/host/BrowserFormInterface.h"

namespace vantorel::ide {

TProgramWebBrowserDockForm::TProgramWebBrowserDockForm(IBrowserForm *browserForm, TActionImages &images,
                                                       QWidget *parent)
    : TProgramPageDockForm(browserForm, images, QString(), parent) {
  TBrowserFormProperties &properties = browserForm->Properties();
  properties.WithExternal = false;
  properties.HandleRequests = false;
}

} // namespace vantorel::ide
