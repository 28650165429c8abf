#!/usr/bin/env bash
# Every picture, style sheet and page that the manual's HTML pages in DIR
# refer to (src= and href=, not web addresses or anchors) is in DIR.
#   check-manual-files.sh DIR
set -euo pipefail
dir="${1:?usage: check-manual-files.sh DIR}"
[ -f "$dir/Tarnovelle_Manual.html" ] || { echo "no Tarnovelle_Manual.html in $dir" >&2; exit 1; }
missing=0 seen=0
for page in "$dir"/*.html; do
  while IFS= read -r ref; do
    ref="${ref%%#*}"
    [ -n "$ref" ] || continue
    case "$ref" in *:*) continue ;; esac  # http:, mailto: and the like
    seen=$((seen + 1))
    if [ ! -f "$dir/$ref" ]; then
      echo "$(basename "$page") refers to $ref, which is not in $dir" >&2
      missing=$((missing + 1))
    fi
  done < <(grep -oE '(src|href)="[^"]*"' "$page" | sed -E 's/^[a-z]+="//; s/"$//')
done
[ "$missing" -eq 0 ] || exit 1
echo "all $seen references of the manual's pages are in $dir"
