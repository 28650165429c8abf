#!/usr/bin/env bash
# Shared by ./run and ./test: installs missing Debian packages, then configures
# and builds the release tree in build/. Quick when nothing changed.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

install_missing_packages() {
  local wanted=() missing=() have=" "
  mapfile -t wanted < <(grep -v '^\s*#' "$here/packaging/debian-packages.txt" | grep -v '^\s*$')
  # A name counts as there when a package of that name, or one that provides
  # it, is installed: a nodejs from elsewhere brings its own npm and conflicts
  # with Debian's, which apt would otherwise try to put in its place.
  have+="$(dpkg-query -W -f='${db:Status-Abbrev}|${Package}, ${Provides}\n' 2>/dev/null |
    sed -n 's/^ii *|//p' | sed 's/ *([^)]*)//g; s/, */ /g' | tr '\n' ' ')"
  for p in "${wanted[@]}"; do
    [[ "$have" == *" $p "* ]] || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

build_release() {
  if [ ! -f "$here/build/build.ninja" ]; then
    cmake -S "$here" -B "$here/build" -G Ninja -DCMAKE_BUILD_TYPE=Release
  fi
  cmake --build "$here/build"
}
