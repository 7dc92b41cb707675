#pragma once

#include <QString>
#include <QTemporaryFile>

#include <cstdio>
#include <unistd.h>

namespace vantorel::test {

// Without a display the programs' messages go to standard error; the test reads them there while it waits.
class TStandardErrorCapture {
public:
  TStandardErrorCapture() {
    std::fflush(stderr);
    FFile.open();
    FSaved = ::dup(STDERR_FILENO);
    ::dup2(FFile.handle(), STDERR_FILENO);
  }
  ~TStandardErrorCapture() {
    std::fflush(stderr);
    ::dup2(FSaved, STDERR_FILENO);
    ::close(FSaved);
  }
  TStandardErrorCapture(const TStandardErrorCapture &) = delete;
  TStandardErrorCapture &operator=(const TStandardErrorCapture &) = delete;

  QString Text() {
    std::fflush(stderr);
    FFile.seek(0);
    return QString::fromLocal8Bit(FFile.readAll());
  }

private:
  QTemporaryFile FFile;
  int FSaved = -1;
};

} // namespace vantorel::test
