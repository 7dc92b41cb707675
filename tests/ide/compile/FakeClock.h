#pragma once

#include "ide/compile/Clock.h"

namespace vantorel::ide::test {

// A clock in place of the system's while it lives: it starts at Start and moves on by Step at every reading.
class TFakeClock final : public TClock {
public:
  explicit TFakeClock(QDateTime start, qint64 stepMs = 0) : FNow(std::move(start)), FStep(stepMs) {}

  QDateTime Now() override {
    const QDateTime now = FNow;
    FNow = FNow.addMSecs(FStep);
    return now;
  }

private:
  QDateTime FNow;
  qint64 FStep;
  TScopedReplacement FReplacement{*this};
};

} // namespace vantorel::ide::test
