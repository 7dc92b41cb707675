#!/usr/bin/env bash
# Sets up and builds like run.sh, then runs every test with ctest.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

# The C++ sources as .clang-format lays them out. They are laid out by clang-format 19 (Debian 13's); version 14
# (Debian 12's) lays out some lambdas and braced initialisers differently, so an older one checks nothing.
vantorel_check_format() {
  local version
  version=$(clang-format --version | sed -n 's/.*version \([0-9]*\).*/\1/p')
  if [ "${version:-0}" -lt 19 ]; then
    echo "Layout check skipped: clang-format ${version:-?} lays out some code unlike version 19, which the sources follow."
    return 0
  fi
  if ! git -C "$VANTOREL_ROOT" ls-files -z 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'bench/*.h' |
    (cd "$VANTOREL_ROOT" && xargs -0 clang-format --dry-run --Werror); then
    echo "Layout check failed: lay out the files named above with clang-format -i." >&2
    return 1
  fi
  echo "Layout check passed: every C++ source as .clang-format lays it out."
}
vantorel_check_format

# Runs the tests of the build folder $1, each bounded by $2 seconds. The tests that start the web engine, X servers
# and window managers now and then miss their bounds when every core is busy (a page of the engine not answered
# for half a minute, in two test programs at once): a test that fails is run once more, alone, after all the others,
# and named. One that fails again fails the run, and so does a sanitizer's report, which is never run again.
vantorel_run_tests() {
  local build=$1 timeout=$2
  if ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" --timeout "$timeout"; then
    return 0
  fi
  local temporary="$build/Testing/Temporary"
  if grep -q -e 'ERROR: AddressSanitizer' -e 'runtime error:' "$temporary/LastTest.log"; then
    echo "A sanitizer reported a fault: the tests are not run again." >&2
    return 1
  fi
  echo "Failed once, run again alone: $(cut -d: -f2- "$temporary/LastTestsFailed.log" | paste -sd' ')"
  ctest --test-dir "$build" --output-on-failure --rerun-failed --timeout "$timeout"
}

vantorel_run_tests "$VANTOREL_BUILD" 300

# The tests once more, built with AddressSanitizer and UBSan in a build of their own (the programs and modules the
# tests run included, no benchmarks): memory misuse or undefined behaviour ends the test at the first report instead
# of passing by luck. What the sanitizers may not report, each with its reason, is in tests/sanitizers/. Leaks are
# not sought: the toolkit and the web engine keep memory to the process's end, and every test would report theirs.
VANTOREL_SANITIZE_BUILD=$VANTOREL_BUILD/sanitize
cmake -S "$VANTOREL_ROOT" -B "$VANTOREL_SANITIZE_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTOREL_SANITIZE=ON
cmake --build "$VANTOREL_SANITIZE_BUILD" --parallel "$(nproc)"
vantorel_sanitizers="$VANTOREL_ROOT/tests/sanitizers"
ASAN_OPTIONS="halt_on_error=1:detect_leaks=0:suppressions=$vantorel_sanitizers/asan.supp" \
  UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$vantorel_sanitizers/ubsan.supp" \
  vantorel_run_tests "$VANTOREL_SANITIZE_BUILD" 600

# The fuzz targets: a second build with clang that builds only what they need, each run for a bounded time.
VANTOREL_FUZZ_BUILD=$VANTOREL_BUILD/fuzz
CC=clang CXX=clang++ cmake -S "$VANTOREL_ROOT" -B "$VANTOREL_FUZZ_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVANTOREL_FUZZ=ON
cmake --build "$VANTOREL_FUZZ_BUILD" --target vantorel_fuzzers --parallel "$(nproc)"
ctest --test-dir "$VANTOREL_FUZZ_BUILD" --output-on-failure --parallel 4

# Every run passed (set -e ends the script on a failure): one closing line for the whole suite.
vantorel_count_tests() { ctest --test-dir "$1" -N | sed -n 's/^Total Tests: //p'; }
echo "Total: $(( $(vantorel_count_tests "$VANTOREL_BUILD") + $(vantorel_count_tests "$VANTOREL_SANITIZE_BUILD") \
  + $(vantorel_count_tests "$VANTOREL_FUZZ_BUILD") )) passed, 0 failed"
