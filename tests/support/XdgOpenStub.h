#pragma once

#include "support/TestSupport.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

namespace vantorel::test {

// Stands in for the desktop's opener ("xdg-open") on PATH for its life: it notes each target it is given, one a
// line, and ends with the exit code given, 3 being the real opener's "no method available".
class TXdgOpenStub {
public:
  explicit TXdgOpenStub(int exitCode) : FSavedPath(qgetenv("PATH")) {
    const QString script = FDir.filePath(QStringLiteral("xdg-open"));
    WriteAll(script, "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"$(dirname \"$0\")/opened\"\n"
                     "echo 'xdg-open: no method available for opening '\"$1\" >&2\nexit " +
                         QByteArray::number(exitCode) + "\n");
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("PATH", FDir.path().toUtf8() + ":" + FSavedPath);
  }
  ~TXdgOpenStub() { qputenv("PATH", FSavedPath); }
  TXdgOpenStub(const TXdgOpenStub &) = delete;
  TXdgOpenStub &operator=(const TXdgOpenStub &) = delete;

  // The targets the opener was given, in order.
  QStringList Opened() const {
    QFile file(FDir.filePath(QStringLiteral("opened")));
    if (!file.open(QIODevice::ReadOnly))
      return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  }

private:
  QByteArray FSavedPath;
  QTemporaryDir FDir;
};

} // namespace vantorel::test
