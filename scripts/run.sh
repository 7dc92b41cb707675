#!/usr/bin/env bash
# Main job: set up, build the installation folder, then run the command-line compiler.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

echo "Installation folder: $VANTOREL_BUILD/dist/"
"$VANTOREL_BUILD/dist/VantorelCLI" </dev/null
