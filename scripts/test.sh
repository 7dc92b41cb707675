#!/usr/bin/env bash
# Sets up and builds like run.sh, then runs every test with ctest.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

cd "$VANTOREL_BUILD"
ctest --output-on-failure --parallel "$(nproc)" --timeout 300
