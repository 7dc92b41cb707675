/*
 * Splits a stored entry at the separator; a name or command line containing it makes the entry
 * rejected.
 */
#include "shared/config/SigningTool.h"

#include <QStringList>

namespace vantorel {

std::optional<TSigningTool> TSigningTool::FromEntry(const QString &entry) {
  const QStringList parts = entry.split(Separator);
  if (parts.size() != 2)
    return std::nullopt;
  return TSigningTool{parts[0], parts[1]};
}

} // namespace vantorel
