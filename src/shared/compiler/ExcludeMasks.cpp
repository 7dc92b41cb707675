#include "shared/compiler/ExcludeMasks.h"

namespace vantorel {

namespace {

QStringList Components(QString path) {
  path.replace(u'\\', u'/');
  return path.split(u'/', Qt::SkipEmptyParts);
}

bool SameLetter(QChar a, QChar b) {
  return a.toCaseFolded() == b.toCaseFolded();
}

// Iterative wildcard match with one back-tracking point: linear in practice, no recursion blow-up.
bool Wildcard(QStringView name, QStringView mask) {
  qsizetype n = 0, m = 0, starMask = -1, starName = 0;
  while (n < name.size()) {
    if (m < mask.size() && mask[m] == u'*') {
      starMask = m++;
      starName = n;
    } else if (m < mask.size() && (mask[m] == u'?' || SameLetter(mask[m], name[n]))) {
      ++m;
      ++n;
    } else if (starMask >= 0) {
      m = starMask + 1;
      n = ++starName;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == u'*')
    ++m;
  return m == mask.size();
}

} // namespace

TExcludeMasks::TExcludeMasks(const QString &maskList) {
  for (const QString &mask : maskList.split(u';')) {
    const QStringList components = Components(mask.trimmed());
    if (!components.isEmpty())
      FMasks.append(components);
  }
}

bool TExcludeMasks::MatchesName(const QString &name, const QString &mask) {
  if (Wildcard(name, mask))
    return true;
  return mask.endsWith(QStringLiteral(".*")) && !name.contains(u'.') && Wildcard(name, QStringView(mask).chopped(2));
}

bool TExcludeMasks::Matches(const QString &relativePath) const {
  const QStringList path = Components(relativePath);
  for (const QStringList &mask : FMasks) {
    if (mask.size() > path.size())
      continue;
    const qsizetype offset = path.size() - mask.size();
    bool all = true;
    for (qsizetype i = 0; i < mask.size() && all; ++i)
      all = MatchesName(path[offset + i], mask[i]);
    if (all)
      return true;
  }
  return false;
}

} // namespace vantorel
