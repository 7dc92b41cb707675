/*
 * Splits each mask once, at construction, into per-folder-level file masks. A path then matches
 * when one mask's levels match the path's last levels one by one, under the same case-insensitive
 * search rules that MatchesName uses.
 */
#include "shared/compiler/ExcludeMasks.h"

#include <QStringList>

namespace vantorel {

namespace {

QStringList Components(QString path) {
  path.replace(u'\\', u'/');
  return path.split(u'/', Qt::SkipEmptyParts);
}

} // namespace

TExcludeMasks::TExcludeMasks(const QString &maskList) {
  for (const QString &mask : maskList.split(u';')) {
    QList<TFileMask> components;
    for (const QString &component : Components(mask.trimmed()))
      components.append(TFileMask(component, Rules));
    if (!components.isEmpty())
      FMasks.append(components);
  }
}

bool TExcludeMasks::MatchesName(const QString &name, const QString &mask) {
  return TFileMask(mask, Rules).Matches(name);
}

bool TExcludeMasks::Matches(const QString &relativePath) const {
  const QStringList path = Components(relativePath);
  for (const QList<TFileMask> &mask : FMasks) {
    if (mask.size() > path.size())
      continue;
    const qsizetype offset = path.size() - mask.size();
    bool all = true;
    for (qsizetype i = 0; i < mask.size() && all; ++i)
      all = mask[i].Matches(path[offset + i]);
    if (all)
      return true;
  }
  return false;
}

} // namespace vantorel
