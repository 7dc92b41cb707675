#!/usr/bin/env bash
# Main job: set up, build the installation folder, then compile a bundled sample app with the command-line
# compiler and tell where the compiled apps are.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

dist="$VANTOREL_BUILD/dist"
work="$VANTOREL_BUILD/run"
rm -rf "$work"
mkdir -p "$work"
cp -R "$dist/Samples/Gallery" "$work/"
"$dist/VantorelCLI" "$work/Gallery/Gallery.vkr" </dev/null

echo "Installation folder: $dist/"
echo "Compiled apps:"
ls -1 "$work/Gallery/"Gallery_Win*.exe
