#pragma once

namespace vantorel {

// Ends a program with an exit code. Thrown anywhere on the main thread, caught only in main(), so that
// everything main() owns (the configuration above all) is still destroyed, and saved, in order.
struct TProgramExit {
  int ExitCode = 0;
};

} // namespace vantorel
