#!/bin/sh
# Installs the web engine that the runtime's browser-host module needs, from the distribution's packages. A
# compiled app carries this script and runs it elevated, with the arguments "/silent /install", when the module
# cannot load; the app checks the engine again afterwards, so the exit code only tells the log.
set -eu
export DEBIAN_FRONTEND=noninteractive
packages="libqt6webenginecore6 libqt6webenginecore6-bin libqt6webengine6-data libqt6webenginewidgets6 libqt6webchannel6"
if ! command -v apt-get >/dev/null 2>&1; then
  echo "No apt-get here: install these packages by hand: $packages" >&2
  exit 1
fi
# One unreachable source fails the update as a whole; the lists already on disk may still hold the packages.
apt-get update -q || echo "The package lists could not all be updated; installing from those at hand." >&2
# shellcheck disable=SC2086
apt-get install -y -q --no-install-recommends $packages
