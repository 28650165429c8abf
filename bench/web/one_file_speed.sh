#!/usr/bin/env bash
# The report of one 2,001-point export: in the web page (headless Chromium,
# from file://) against the native kelvaran-report, in one run. Target: the
# page within 10 times the native tool. Not a test: it prints the figures.
#
#   bench/web/one_file_speed.sh [RUNS]
#
# Uses build/kelvaran-report and build/tools/kelvaran-make-samples (./run or
# ./test builds them; or set KELVARAN_REPORT and KELVARAN_MAKE_SAMPLES), and
# builds the page (packaging/web/build.sh).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
runs="${1:-50}"
native="${KELVARAN_REPORT:-$here/build/kelvaran-report}"
make_samples="${KELVARAN_MAKE_SAMPLES:-$here/build/tools/kelvaran-make-samples}"
for tool in "$native" "$make_samples"; do
  [ -x "$tool" ] || { echo "No $tool: build the project first (./run or ./test)" >&2; exit 2; }
done
"$here/packaging/web/build.sh" > /dev/null
[ -d "$here/tests/web/node_modules/puppeteer-core" ] || (cd "$here/tests/web" && npm ci --no-audit --no-fund)

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
file="$scratch/generated-2001-points.txt"
"$make_samples" --one "$file" --points 2001 --ppo 200 > /dev/null
echo "File: $(grep -c '^[0-9]' "$file") points"

# Native: the whole process, as a script runs it, once per report.
"$native" "$file" > /dev/null
start=$(date +%s%N)
for _ in $(seq "$runs"); do "$native" "$file" > /dev/null; done
native_ms=$(( ($(date +%s%N) - start) / runs / 1000 ))
echo "Native kelvaran-report FILE: $((native_ms / 1000)).$(printf '%03d' $((native_ms % 1000))) ms per report ($runs runs)"

node "$here/bench/web/one_file_speed.js" "$file" "$runs" "$native_ms"
