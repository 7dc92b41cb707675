#include "ide/app/ActionImages.h"

#include "shared/core/ProgramPaths.h"

#include <QFileInfo>

namespace vantorel::ide {

QIcon TActionImages::Image(const QString &name) {
  if (const auto found = FImages.constFind(name); found != FImages.cend())
    return *found;
  const QString path = TProgramPaths::GetProgramDirPath() + QStringLiteral("Images/Actions/") + name + QStringLiteral(".png");
  const QIcon image = QFileInfo(path).isFile() ? QIcon(path) : QIcon();
  FImages.insert(name, image);
  return image;
}

} // namespace vantorel::ide
