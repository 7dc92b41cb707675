#pragma once

#include "shared/core/FileMask.h"

#include <QList>
#include <QString>

namespace vantorel {

// The files left out of an app archive: a ";"-separated list of wildcard masks ("*" any run of characters,
// "?" one character), matched without regard to letter case. A mask is matched against the end of a
// file's path, so a bare file mask finds that name in every folder and "docs/*.md" finds the Markdown files
// of every "docs" folder. As on the system the masks come from, "name.*" also finds "name" without a dot.
class TExcludeMasks {
public:
  explicit TExcludeMasks(const QString &maskList);

  // relativePath: "/"-separated, relative to the folder the masks apply to.
  bool Matches(const QString &relativePath) const;
  static bool MatchesName(const QString &name, const QString &mask);

private:
  static constexpr TFileMaskRules Rules = FileSearchMaskRules;

  QList<QList<TFileMask>> FMasks; // each mask cut at its folder separators
};

} // namespace vantorel
