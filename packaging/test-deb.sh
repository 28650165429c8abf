#!/usr/bin/env bash
# Installs the Debian package on a clean Debian 12 root made by debootstrap,
# checks what it put there, runs the report tool, and removes it again.
#   ./package && packaging/test-deb.sh [kelvaran_VERSION-1_amd64.deb]
# Needs root and network access to the Debian mirror this machine uses; skips
# (exit 0) without them. The clean root is cached in build/debroot.tar (about
# 200 MB) so that runs after the first take seconds, not minutes.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
skip() { echo "test-deb: skipped: $*"; exit 0; }
[ "$(id -u)" -eq 0 ] || skip "needs root"
command -v debootstrap >/dev/null || skip "debootstrap is not installed"
deb="${1:-$(ls -t "$here"/build/package/kelvaran_*.deb 2>/dev/null | head -n 1)}"
[ -f "$deb" ] || { echo "test-deb: no package; build it with ./package" >&2; exit 1; }
deb="$(cd "$(dirname "$deb")" && pwd)/$(basename "$deb")"

# The mirror apt already uses here, else Debian's own.
mirror="$(grep -hoE '^URIs: *[^ ]+/debian/?$' /etc/apt/sources.list.d/*.sources 2>/dev/null | head -n 1 | sed 's/^URIs: *//')"
[ -n "$mirror" ] || mirror="$(grep -hoE '^deb +[^ ]+/debian/? +bookworm' /etc/apt/sources.list 2>/dev/null | head -n 1 | awk '{print $2}')"
mirror="${mirror:-http://deb.debian.org/debian}"

cache="$here/build/debroot.tar"
root="$(mktemp -d /var/tmp/kelvaran-debroot.XXXXXX)"
chmod 755 "$root"  # apt's own user reads its lists there
cleanup() {
  for m in dev/pts dev proc; do mountpoint -q "$root/$m" && umount -l "$root/$m"; done
  rm -rf --one-file-system "$root"
}
trap cleanup EXIT
if [ ! -f "$cache" ]; then
  echo "test-deb: making a clean Debian 12 root from $mirror"
  debootstrap --variant=minbase bookworm "$root" "$mirror" >"$root.log" 2>&1 ||
    { tail -n 20 "$root.log"; rm -f "$root.log"; skip "debootstrap failed (no network or mirror?)"; }
  rm -f "$root.log"
  tar -C "$root" -cf "$cache" .
else
  tar -C "$root" -xf "$cache"
fi
mount -t proc proc "$root/proc"
mount --bind /dev "$root/dev"
mount -t devpts devpts "$root/dev/pts" 2>/dev/null || true
cp /etc/resolv.conf "$root/etc/resolv.conf"
cp "$deb" "$root/tmp/"
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 "$@"; }
pkg="/tmp/$(basename "$deb")"

echo "test-deb: installing $(basename "$deb") ($(du -k "$deb" | cut -f1) KB)"
log="$root/tmp/apt.log"
quietly() { "$@" >>"$log" 2>&1 || { tail -n 30 "$log"; echo "test-deb: FAILED: $*" >&2; exit 1; }; }
quietly in_root apt-get -o Acquire::Check-Valid-Until=false update
# What a desktop has for telling file types and default programs, there
# before the package so that its own triggers update them, as on a desktop.
quietly in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends \
  shared-mime-info desktop-file-utils xdg-utils libglib2.0-bin mailcap
quietly in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "$pkg"

fail() { echo "test-deb: FAILED: $*" >&2; exit 1; }
for f in /usr/bin/kelvaran /usr/bin/kelvaran-report /usr/share/applications/kelvaran.desktop \
  /usr/share/man/man1/kelvaran.1.gz /usr/share/man/man1/kelvaran-report.1.gz \
  /usr/share/bash-completion/completions/kelvaran-report /usr/share/zsh/vendor-completions/_kelvaran-report \
  /usr/share/fish/vendor_completions.d/kelvaran-report.fish \
  /usr/share/icons/hicolor/32x32/apps/kelvaran.png /usr/share/icons/hicolor/128x128/apps/kelvaran.png \
  /usr/lib/kelvaran/Morvinel_Manual/Tarnovelle_Manual.html /usr/share/doc/kelvaran/copyright \
  /usr/share/doc/kelvaran/changelog.Debian.gz /usr/share/doc/kelvaran/kelvaran-report.schema.json \
  /usr/share/doc/kelvaran/kelvaran-spin.schema.json /usr/share/mime/packages/kelvaran.xml; do
  [ -e "$root$f" ] || fail "missing $f"
done
grep -q '^Exec=kelvaran %F$' "$root/usr/share/applications/kelvaran.desktop" || fail "the desktop entry does not pass files"
"$here/packaging/check-manual-files.sh" "$root/usr/lib/kelvaran/Morvinel_Manual" >/dev/null ||
  fail "the manual refers to files the package lacks"
# Installed without recommends: the fonts are not needed to run.
[ ! -e "$root/usr/share/wine/fonts" ] || fail "fonts-wine came along though it is only recommended"
# Every library both programs need came with the dependencies.
for p in kelvaran kelvaran-report; do
  if in_root ldd "/usr/lib/kelvaran/$p" | grep 'not found'; then fail "$p lacks libraries"; fi
done
in_root kelvaran-report --help >/dev/null || fail "kelvaran-report --help"
if in_root kelvaran-report --version >/dev/null 2>&1; then
  echo "test-deb: $(in_root kelvaran-report --version | head -n 1)"
fi
sample="$(cd "$root/usr/lib/kelvaran/samples" && ls *.txt | head -n 1)"
report="$(in_root kelvaran-report --decimal-separator . "/usr/lib/kelvaran/samples/$sample")" || fail "no report of $sample"
[ "$(wc -l <<<"$report")" -eq 20 ] || fail "the report of $sample is not 20 lines"
echo "test-deb: kelvaran-report $sample: $(head -n 1 <<<"$report")"

# The desktop offers Kelvaran for REW's exports, and leaves other text alone:
# the type is told by content, the default program read as xdg-open reads it.
type_of() { in_root gio info -a standard::content-type "$1" | sed -n 's/^ *standard::content-type: //p'; }
printf 'shopping list\n' >"$root/tmp/notes.txt"
for f in "/usr/lib/kelvaran/samples/$sample=text/x-rew-measurement" "/tmp/notes.txt=text/plain"; do
  [ "$(type_of "${f%%=*}")" = "${f#*=}" ] || fail "${f%%=*} is $(type_of "${f%%=*}"), not ${f#*=}"
done
[ "$(in_root xdg-mime query default text/x-rew-measurement)" = kelvaran.desktop ] ||
  fail "Kelvaran is not the default program for REW exports"
[ "$(in_root xdg-mime query default text/plain)" != kelvaran.desktop ] ||
  fail "Kelvaran is the default program for every text file"
# mailcap's entries come from the desktop entry too: REW exports only.
grep -q '^text/x-rew-measurement;.*kelvaran' "$root/etc/mailcap" || fail "/etc/mailcap has no entry for REW exports"
if grep -n '^text/plain;.*kelvaran' "$root/etc/mailcap"; then fail "/etc/mailcap sends text/plain to Kelvaran"; fi
echo "test-deb: REW exports open in Kelvaran; other text files do not"

quietly in_root env DEBIAN_FRONTEND=noninteractive apt-get purge -y kelvaran
left="$(cd "$root" && ls -d usr/lib/kelvaran usr/share/doc/kelvaran usr/bin/kelvaran* usr/share/man/man1/kelvaran* \
  usr/share/applications/kelvaran.desktop usr/share/icons/hicolor/*/apps/kelvaran.png \
  usr/share/mime/packages/kelvaran.xml usr/share/mime/text/x-rew-measurement.xml 2>/dev/null || true)"
grep -qs kelvaran "$root/usr/share/applications/mimeinfo.cache" && left="$left mimeinfo.cache"
[ -z "$left" ] || fail "left behind after removal: $left"
echo "test-deb: installed, ran and removed cleanly"
