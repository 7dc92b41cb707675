// A second process for the registry store's concurrency test: writes Count string values named
// "<Prefix><n>" under one key, each as a change of its own.
// Arguments: store file, key, prefix, count. Exit code 0 when every write succeeded.
#include "platform/RegistryStore.h"

#include <QCoreApplication>
#include <QStringList>

int main(int argc, char **argv) {
  QCoreApplication application(argc, argv);
  const QStringList arguments = QCoreApplication::arguments();
  if (arguments.size() != 5)
    return 2;
  vantorel::platform::TRegistryStore store(arguments[1]);
  const int count = arguments[4].toInt();
  for (int i = 0; i < count; ++i)
    if (!store.WriteValue(arguments[2], arguments[3] + QString::number(i), QString::number(i)))
      return 1;
  return 0;
}
