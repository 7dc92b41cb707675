#include "platform/UserRuntimeFolder.h"

#include <QStandardPaths>

namespace vantorel::platform {

QString UserRuntimeFile(const QString &fileName) {
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + fileName;
}

} // namespace vantorel::platform
