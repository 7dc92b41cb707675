#!/usr/bin/env bash
# Installs the Debian packages the build needs (only those missing), configures and builds the
# installation folder build/dist/. Sourced by run.sh and test.sh; safe to run again.
set -euo pipefail

VANTOREL_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
VANTOREL_BUILD=${VANTOREL_BUILD:-$VANTOREL_ROOT/build}
export VANTOREL_ROOT VANTOREL_BUILD

vantorel_install_packages() {
  local wanted missing=() release
  release=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
  # Plain lines on every release; "<release>: <package>" lines only on that release.
  mapfile -t wanted < <(awk -v release="$release" '/^[[:space:]]*(#|$)/ { next }
    $1 ~ /:$/ { if ($1 == release ":") print $2; next }
    { print $1 }' "$VANTOREL_ROOT/scripts/packages.txt")
  for pkg in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" apt-get update -q
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
}

vantorel_build() {
  cmake -S "$VANTOREL_ROOT" -B "$VANTOREL_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
  cmake --build "$VANTOREL_BUILD" --parallel "$(nproc)"
}

vantorel_install_packages
vantorel_build
