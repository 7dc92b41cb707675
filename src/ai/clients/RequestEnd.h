#pragma once

#include <QString>
#include <functional>

namespace vantorel::ai {

// How a request ended. Every request started ends exactly once, whatever happened.
enum class TRequestOutcome {
  Completed,   // the whole answer arrived
  Stopped,     // the user stopped it
  TimedOut,    // a time limit passed
  ServerError, // the service answered with an error; Message holds its text
  Failed,      // no answer, or one that cannot be read; Message says why
};

struct TRequestEnd {
  TRequestOutcome Outcome = TRequestOutcome::Completed;
  QString Message;
};

using TRequestEndProc = std::function<void(const TRequestEnd &end)>;

} // namespace vantorel::ai
