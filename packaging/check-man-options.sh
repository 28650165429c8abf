#!/usr/bin/env bash
# Usage: check-man-options.sh PROGRAM MANPAGE
# Fails when an option PROGRAM --help names is missing from MANPAGE.
set -euo pipefail
help="$("$1" --help)"
missing=0
for option in $(grep -oE -- '--[a-z][a-z-]*' <<<"$help" | sort -u); do
  # The page writes every '-' as '\-'.
  grep -qF -- "${option//-/\\-}" "$2" || { echo "$2 lacks $option" >&2; missing=1; }
done
exit "$missing"
