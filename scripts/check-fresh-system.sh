#!/usr/bin/env bash
# Runs the README's two commands as root on a fresh minbase system of a Debian release, the way a new user would:
# the system is debootstrapped into a folder, the repository's current commit cloned into it, nothing else
# installed first; run.sh and test.sh run there one after the other (test.sh builds on what run.sh built).
#   bash scripts/check-fresh-system.sh RELEASE [FOLDER]     e.g. bash scripts/check-fresh-system.sh trixie
# FOLDER (by default a new one under /var/tmp) must be empty or missing; it is kept for a look afterwards.
# Needs root on a Debian machine that reaches a Debian mirror (VANTOREL_DEBIAN_MIRROR, deb.debian.org by default).
set -euo pipefail

release=${1:?"usage: bash scripts/check-fresh-system.sh RELEASE [FOLDER]"}
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
system=${2:-$(mktemp -d "/var/tmp/vantorel-$release.XXXXXX")}
mirror=${VANTOREL_DEBIAN_MIRROR:-http://deb.debian.org/debian}
[ "$(id -u)" -eq 0 ] || { echo "check-fresh-system.sh: run it as root" >&2; exit 1; }
if [ -e "$system" ] && [ -n "$(ls -A "$system")" ]; then
  echo "check-fresh-system.sh: $system is not empty" >&2
  exit 1
fi

# Whatever ends the script, nothing stays mounted in the system's folder (the last mount first).
mounted=()
unmount_all() {
  local i
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
    umount "${mounted[i]}" 2>/dev/null || umount --lazy "${mounted[i]}"
  done
}
trap unmount_all EXIT

step() { echo "== $(date -u +%H:%M:%S) $*"; }

step "debootstrap $release into $system"
if ! command -v debootstrap >/dev/null; then
  apt-get update -q
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q debootstrap
fi
debootstrap --variant=minbase "$release" "$system" "$mirror"

for folder in proc sys dev dev/pts dev/shm; do
  mount --bind "/$folder" "$system/$folder"
  mounted+=("$system/$folder")
done
cp /etc/resolv.conf "$system/etc/resolv.conf"

step "clone $(git -C "$repo" rev-parse --short HEAD)"
git clone --quiet --no-checkout "$repo" "$system/root/vantorel"
git -C "$system/root/vantorel" checkout --quiet --detach "$(git -C "$repo" rev-parse HEAD)"

# A login's environment, not this shell's: nothing of the machine running the check leaks in. No LANG either, as
# on a fresh minbase system: the programs and the tests must say the same without it.
in_system() {
  chroot "$system" /usr/bin/env -i HOME=/root TERM=dumb \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin bash -c "cd /root/vantorel && $1"
}
step "bash scripts/run.sh"
in_system "bash scripts/run.sh"
step "bash scripts/test.sh"
in_system "bash scripts/test.sh"
step "both commands passed on a fresh $release"
