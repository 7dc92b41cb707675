/*
 * Builds the main menu on the given bar, with a callback that sets the bar on the window only
 * while the bar still exists.
 */
#include "runtime/bridge/operations/BridgeMainMenuOperations.h"

#include <QMenuBar>
#include <QPointer>

namespace vantorel {

TBridgeMainMenuOperations::TBridgeMainMenuOperations(QMenuBar *menuBar, IBridgeWindow &window, const IBridgeHost &host,
                                                     TBridgeMenu::TOnItemClick onItemClick)
    : FMenu(menuBar, host, std::move(onItemClick), [&window, bar = QPointer<QMenuBar>(menuBar)] {
        // QPointer turns null once the bar is deleted.
        if (bar)
          window.SetMenuBar(bar);
      }) {}

} // namespace vantorel
