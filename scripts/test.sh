#!/usr/bin/env bash
# Sets up and builds like run.sh, then runs every test with ctest.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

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
