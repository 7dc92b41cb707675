/*
 * Looks up entries of the DockPanelInfos table, either by id or by the object name a layout file
 * stores.
 */
#include "ide/docking/DockPanelIds.h"

#include <algorithm>

namespace vantorel::ide {

const TDockPanelInfo &DockPanelInfo(TDockPanelId id) {
  return *std::find_if(DockPanelInfos.begin(), DockPanelInfos.end(),
                       [id](const TDockPanelInfo &info) { return info.Id == id; });
}

// The name must equal an entry's object name exactly; the first match wins.
std::optional<TDockPanelId> DockPanelIdFromName(const QString &objectName) {
  for (const TDockPanelInfo &info : DockPanelInfos)
    if (objectName == QLatin1String(info.ObjectName))
      return info.Id;
  return std::nullopt;
}

} // namespace vantorel::ide
