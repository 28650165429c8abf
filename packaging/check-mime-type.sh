#!/usr/bin/env bash
# The MIME type of REW's text exports is told by content: every export given
# (and crafted ones: a BOM, no extension, CRLF) is text/x-rew-measurement, and
# other text files, named *.txt or not, stay text/plain. Reads the type as the
# desktop does (shared-mime-info's database through GIO).
#   check-mime-type.sh kelvaran-mime.xml [REW_EXPORT...]
# Exit 77 (skipped) without update-mime-database or gio.
set -euo pipefail
xml="${1:?usage: check-mime-type.sh kelvaran-mime.xml [REW_EXPORT...]}"
shift
for tool in update-mime-database gio; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
# The system's database with ours added on top, as a user's own would be.
mkdir -p "$tmp/data/mime/packages" "$tmp/files"
cp "$xml" "$tmp/data/mime/packages/kelvaran.xml"
export XDG_DATA_HOME="$tmp/data"
update-mime-database "$tmp/data/mime"
type_of() { gio info -a standard::content-type "$1" | sed -n 's/^ *standard::content-type: //p'; }

rew="* Measurement data measured by REW V5.20.13"
f="$tmp/files"
printf '%s\n* Source: x\n20.0 80.0 0.0\n' "$rew" >"$f/export.txt"
printf '%s\r\n20.0\t80.0\r\n' "$rew" >"$f/crlf.txt"
printf '\xef\xbb\xbf%s\n20.0 80.0\n' "$rew" >"$f/bom.txt"
printf '%s\n20.0 80.0\n' "$rew" >"$f/no-extension"
printf 'shopping list\n* Measurement data measured by REW is on line 2\n' >"$f/notes.txt"
printf '20.0 80.0\n40.0 81.0\n' >"$f/columns.txt"
printf 'plain words\n' >"$f/plain"
printf '* Measurement data measured by someone else\n' >"$f/other.txt"

failed=0
expect() {
  local got
  got="$(type_of "$2")"
  if [ "$got" = "$1" ]; then echo "ok: $(basename "$2"): $got"
  else echo "FAILED: $2 is $got, not $1" >&2; failed=1; fi
}
for x in export.txt crlf.txt bom.txt no-extension; do expect text/x-rew-measurement "$f/$x"; done
for x in notes.txt columns.txt plain other.txt; do expect text/plain "$f/$x"; done
for x in "$@"; do expect text/x-rew-measurement "$x"; done
exit "$failed"
