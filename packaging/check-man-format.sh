#!/usr/bin/env bash
# Usage: check-man-format.sh MANPAGE...
# Fails when groff warns about a page: a line that starts with '.' or '\''
# is read as a macro, and its text never reaches the reader.
set -euo pipefail
status=0
for page in "$@"; do
  warnings="$(groff -man -ww -z "$page" 2>&1)"
  [ -z "$warnings" ] || { echo "$page: $warnings" >&2; status=1; }
done
exit "$status"
