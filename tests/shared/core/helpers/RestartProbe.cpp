// Started by the restart test. Every start adds a line to the file that VANTOREL_RESTART_LOG names; the first
// start restarts the program from its event loop, the second one just ends.
#include "shared/core/SysUtils.h"

#include <QCoreApplication>
#include <QFile>
#include <QTimer>

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  QFile log(qEnvironmentVariable("VANTOREL_RESTART_LOG"));
  if (!log.open(QIODevice::ReadWrite | QIODevice::Append))
    return 2;
  log.write(QByteArray::number(QCoreApplication::applicationPid()) + '\n');
  log.seek(0);
  const bool first = log.readAll().count('\n') == 1;
  log.close();
  if (!first)
    return 0;
  QTimer::singleShot(0, [] {
    if (!vantorel::TSysUtils::RestartApplication())
      QCoreApplication::exit(3);
  });
  return app.exec();
}
