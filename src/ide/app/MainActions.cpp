/*
 * Creates one QAction for each row of ActionInfos, owned by this object and added to the window,
 * and stores it at its id's index. A compile-time check ensures the table's order matches the
 * enumeration, which Action relies on.
 */
#include "ide/app/MainActions.h"

#include "ide/app/ActionImages.h"
#include "shared/i18n/I18nModule.h"

#include <QAction>
#include <QWidget>

namespace vantorel::ide {

namespace {

// The table keeps the enumeration's order, so an id is its index.
constexpr bool TableFollowsIds() {
  // Runs at compile time; a row out of order stops the build.
  for (size_t index = 0; index < ActionInfos.size(); ++index)
    if (static_cast<size_t>(ActionInfos[index].Id) != index)
      return false;
  return true;
}
static_assert(TableFollowsIds());

} // namespace

TMainActions::TMainActions(QWidget &window, TActionImages &images) : QObject(&window) {
  for (const TActionInfo &info : ActionInfos) {
    auto *action = new QAction(images.Image(QString::fromLatin1(info.ImageName)), Tr(info.Caption), this);
    action->setObjectName(QString::fromLatin1(info.Name));
    // An empty string (first character zero) means no hint, and likewise no shortcut below.
    if (*info.Hint) {
      action->setToolTip(Tr(info.Hint));
      action->setStatusTip(action->toolTip());
    }
    if (*info.Shortcut)
      action->setShortcut(QKeySequence(QString::fromLatin1(info.Shortcut)));
    window.addAction(action);
    // Row index equals id, so every slot of the array is filled once.
    FActions[static_cast<size_t>(info.Id)] = action;
  }
}

} // namespace vantorel::ide
