#pragma once

#include <QIcon>
#include <QString>

namespace vantorel::runtime {

// The icon a program carries as its icon group "MAINICON" (what the compiler wrote into a compiled app), read
// from the program file's resources: every image of the group that decodes.
// The file is read when the icon is first used.
class TExeIcon {
public:
  TExeIcon() = delete;

  // An empty icon when the program carries none.
  static QIcon Load(const QString &programPath);
};

} // namespace vantorel::runtime
