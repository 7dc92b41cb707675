#include "runtime/browser/EntryPointGuard.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

using namespace vantorel;

// Whatever the body throws stays inside the module: the caller gets the failed result and the reason.
TEST(EntryPointGuardTest, AnExceptionBecomesTheFailedResultWithItsReason) {
  const struct {
    const char *Name;
    std::function<int()> Body;
    int Result;
    QString Reason;
  } cases[] = {
      {"no exception", [] { return 7; }, 7, ""},
      {"standard exception", []() -> int { throw std::runtime_error("engine gone"); }, -1, "engine gone"},
      {"any other exception", []() -> int { throw 42; }, -1, "Unknown exception"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    QString reason;
    EXPECT_EQ(GuardEntryPoint(c.Body, -1, reason), c.Result);
    EXPECT_EQ(reason, c.Reason);
  }
}
