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

cd "$VANTOREL_BUILD"
ctest --output-on-failure --parallel "$(nproc)" --timeout 300

# The fuzz targets: a second build with clang that builds only what they need, each run for a bounded time.
VANTOREL_FUZZ_BUILD=$VANTOREL_BUILD/fuzz
CC=clang CXX=clang++ cmake -S "$VANTOREL_ROOT" -B "$VANTOREL_FUZZ_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVANTOREL_FUZZ=ON
cmake --build "$VANTOREL_FUZZ_BUILD" --target vantorel_fuzzers --parallel "$(nproc)"
ctest --test-dir "$VANTOREL_FUZZ_BUILD" --output-on-failure --parallel 4

# Both runs passed (set -e ends the script on a failure): one closing line for the whole suite.
vantorel_count_tests() { ctest --test-dir "$1" -N | sed -n 's/^Total Tests: //p'; }
echo "Total: $(( $(vantorel_count_tests "$VANTOREL_BUILD") + $(vantorel_count_tests "$VANTOREL_FUZZ_BUILD") )) passed, 0 failed"
