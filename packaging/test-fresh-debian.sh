#!/usr/bin/env bash
# The long check: runs ./test as root on a brand-new minimal Debian 12, the
# way a new developer's machine starts, so that a package missing from
# packaging/debian-packages.txt shows up as a failure here.
#   packaging/test-fresh-debian.sh [ROOT_DIR]     (default /var/tmp/kelvaran-fresh)
# Tests what is committed (HEAD), not the work tree. Takes 10-30 minutes (11
# here with CMAKE_BUILD_PARALLEL_LEVEL=4) and several GB in ROOT_DIR, removed at
# the end unless KEEP_ROOT=1. CMAKE_BUILD_PARALLEL_LEVEL is passed in.
# Needs root, debootstrap and the Debian mirror and npm registry this machine
# reaches. The log is left in ROOT_DIR.log.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
root="${1:-/var/tmp/kelvaran-fresh}"
[ "$(id -u)" -eq 0 ] || { echo "test-fresh-debian: needs root" >&2; exit 1; }
command -v debootstrap >/dev/null || { echo "test-fresh-debian: needs debootstrap" >&2; exit 1; }
shared="$(cd "$here/../shared" 2>/dev/null && pwd -P)" || shared=""
root="$(mkdir -p "$root" && cd "$root" && pwd)"
# Only a root this script made (or an empty folder) is ever removed.
if [ -n "$(ls -A "$root")" ] && [ ! -f "$root/.kelvaran-fresh-root" ]; then
  echo "test-fresh-debian: $root is not empty and not one of ours" >&2; exit 1
fi
log="$root.log"
: >"$log"
say() { echo "test-fresh-debian: $*" | tee -a "$log"; }
[ -z "$(git -C "$here" status --porcelain)" ] || say "note: uncommitted changes are not tested"

mounts=()
unmount_all() {
  local i
  for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do
    mountpoint -q "${mounts[i]}" && umount -R "${mounts[i]}" 2>/dev/null || umount -lR "${mounts[i]}" 2>/dev/null || true
  done
  mounts=()
}
remove_root() {
  unmount_all
  # Nothing may still be mounted below the root before it is removed.
  if grep -q " $root/" /proc/self/mounts; then
    echo "test-fresh-debian: still mounted below $root; not removing it" >&2; return 1
  fi
  rm -rf --one-file-system "$root"
}
cleanup() {
  unmount_all
  if [ "${KEEP_ROOT:-0}" = 1 ]; then say "kept $root"; else remove_root || true; fi
}
trap cleanup EXIT
[ ! -f "$root/.kelvaran-fresh-root" ] || { remove_root; mkdir -p "$root"; }
touch "$root/.kelvaran-fresh-root"

# The mirror apt already uses here, else Debian's own.
mirror="$(grep -hoE '^URIs: *[^ ]+/debian/?$' /etc/apt/sources.list.d/*.sources 2>/dev/null | head -n 1 | sed 's/^URIs: *//')"
[ -n "$mirror" ] || mirror="$(grep -hoE '^deb +[^ ]+/debian/? +bookworm' /etc/apt/sources.list 2>/dev/null | head -n 1 | awk '{print $2}')"
mirror="${mirror:-http://deb.debian.org/debian}"

started=$SECONDS
say "debootstrap --variant=minbase bookworm $root $mirror"
debootstrap --variant=minbase bookworm "$root" "$mirror" >>"$log" 2>&1 ||
  { tail -n 20 "$log"; say "FAILED: debootstrap"; exit 1; }
chmod 755 "$root"
# As an installed Debian 12 has it: the release, its updates and security.
# Take this machine's Debian list when it has one (same mirrors), else write it.
if [ -f /etc/apt/sources.list.d/debian.sources ]; then
  cp /etc/apt/sources.list.d/debian.sources "$root/etc/apt/sources.list.d/"
  rm -f "$root/etc/apt/sources.list"
else
  printf 'deb %s bookworm main\ndeb %s bookworm-updates main\ndeb http://deb.debian.org/debian-security bookworm-security main\n' \
    "$mirror" "$mirror" >"$root/etc/apt/sources.list"
fi
# This machine's network as it is: its resolver, and the certificate
# authorities added here locally (a proxy's, say), which the root's own
# ca-certificates takes in when ./test installs it; npm needs them.
cp /etc/resolv.conf "$root/etc/resolv.conf"
if compgen -G '/usr/local/share/ca-certificates/*.crt' >/dev/null; then
  mkdir -p "$root/usr/local/share/ca-certificates"
  cp /usr/local/share/ca-certificates/*.crt "$root/usr/local/share/ca-certificates/"
fi

bind() { mkdir -p "$2" && mount "${@:3}" "$1" "$2" && mounts+=("$2"); }
bind proc "$root/proc" -t proc
bind sysfs "$root/sys" -t sysfs 2>/dev/null || bind /sys "$root/sys" --rbind
bind /dev "$root/dev" --rbind
mount --make-rslave "$root/dev"
# The project's samples beside the clone, read-only, as ../shared.
if [ -n "$shared" ]; then
  bind "$shared" "$root/src/shared" --bind
  mount -o remount,bind,ro "$root/src/shared"
else
  say "note: no ../shared here; the tests that read it will skip"
fi
in_root() {
  chroot "$root" env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    HOME=/root LANG=C.UTF-8 TERM=dumb ${CMAKE_BUILD_PARALLEL_LEVEL:+CMAKE_BUILD_PARALLEL_LEVEL=$CMAKE_BUILD_PARALLEL_LEVEL} "$@"
}

say "installing git only"
in_root apt-get update >>"$log" 2>&1 || { tail -n 20 "$log"; say "FAILED: apt-get update"; exit 1; }
in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends git >>"$log" 2>&1 ||
  { tail -n 20 "$log"; say "FAILED: installing git"; exit 1; }

# The committed state, carried in as a bundle and cloned the ordinary way.
branch="$(git -C "$here" symbolic-ref -q --short HEAD || echo HEAD)"
ref=HEAD
[ "$branch" = HEAD ] || ref="refs/heads/$branch"
git -C "$here" bundle create "$root/tmp/kelvaran.bundle" "$ref" >>"$log" 2>&1
say "cloning $branch ($(git -C "$here" rev-parse --short HEAD)) to /src/kelvaran"
in_root git clone -q -b "$branch" /tmp/kelvaran.bundle /src/kelvaran >>"$log" 2>&1 ||
  in_root git clone -q /tmp/kelvaran.bundle /src/kelvaran >>"$log" 2>&1

say "running ./test in the fresh root (log: $log)"
set +e
in_root bash -c 'cd /src/kelvaran && ./test' 2>&1 | tee -a "$log"
rc=${PIPESTATUS[0]}
set -e
minutes=$(((SECONDS - started) / 60))
if [ "$rc" -eq 0 ]; then say "./test passed on a fresh Debian 12 (${minutes} min)"
else say "FAILED: ./test exited $rc on a fresh Debian 12 (${minutes} min)"; fi
exit "$rc"
