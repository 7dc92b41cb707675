#include "runtime/app/ExeIcon.h"

#include "platform/ResourceTable.h"
#include "shared/exe/IconImages.h"

#include <QPixmap>

namespace vantorel::runtime {

QIcon TExeIcon::Load(const QString &programPath) {
  QIcon icon;
  const QString mainIcon = platform::TResourceKey::Named(QStringLiteral("MAINICON"));
  for (const QImage &image : TIconImages::FromProgram(programPath, mainIcon))
    icon.addPixmap(QPixmap::fromImage(image));
  return icon;
}

} // namespace vantorel::runtime
