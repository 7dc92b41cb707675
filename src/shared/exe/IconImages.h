#pragma once

#include <QImage>
#include <QList>
#include <QString>

namespace vantorel {

// The images of an icon, decoded: of an icon group in a program's resources, or of an icon file.
class TIconImages {
public:
  TIconImages() = delete;

  // Every image of the program's icon group of that name that decodes. Without a name, of its first group as
  // the system's icon extraction counts them: named groups first, by name, then numbered ones, by number.
  static QList<QImage> FromProgram(const QString &programPath, const QString &groupName = {});
  // Every image of an icon file that decodes.
  static QList<QImage> FromIconFile(const QString &path);
};

} // namespace vantorel
