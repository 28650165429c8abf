#!/usr/bin/env bash
# Builds kelvaran-report.exe for 64-bit Windows with mingw-w64, packs
# build-win64/kelvaran-report-VERSION-win64.zip, and tests the result under
# Wine: the core tests, the output-format tests, the report of every real
# export byte for byte against its golden report, and the Windows habits
# (regional decimal separator, patterns, Unicode names, folders).
#
#   packaging/windows/build.sh            build and test
#   packaging/windows/build.sh --no-test  build and pack only
#
# Installs the Debian packages it lacks (packaging/debian-packages.txt). The
# real exports are looked for in ../shared beside the clone, or in
# $KELVARAN_SHARED; their checks are skipped when absent.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
source "$here/packaging/setup.sh"
build="$here/build-win64"
run_tests=1
[ "${1:-}" = "--no-test" ] && run_tests=0

started=$SECONDS
install_missing_packages
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$here/packaging/windows/mingw-w64-x86_64.cmake"
fi
cmake --build "$build" -j "${KELVARAN_JOBS:-2}"
echo "Built $(ls "$build"/kelvaran-report-*-win64.zip) in $((SECONDS - started)) s"
[ "$run_tests" -eq 1 ] || exit 0

# A prefix of its own, thrown away with the build folder; one wine server
# kept up for the whole run, stopped at the end.
export WINEPREFIX="$build/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wine=/usr/lib/wine/wine64
[ -x "$wine" ] || wine="$(command -v wine64 || command -v wine)"
wineserver=/usr/lib/wine/wineserver64
[ -x "$wineserver" ] || wineserver="$(command -v wineserver)"
mkdir -p "$WINEPREFIX"
"$wineserver" -p
trap '"$wineserver" -k 2>/dev/null || true' EXIT
exe="$build/kelvaran-report.exe"
passed=0 failed=0
pass() { passed=$((passed + 1)); }
fail() { failed=$((failed + 1)); echo "FAILED: $*"; }

tested=$SECONDS
for t in tests/core/measure_tests.exe tests/core/session_tests.exe tests/report/report_format_tests.exe; do
  if (cd "$build" && "$wine" "$t" --gtest_brief=1); then pass; else fail "$t"; fi
done

shared="${KELVARAN_SHARED:-$here/../shared}"
samples="$shared/samples/rew" golden="$shared/golden"
scratch="$build/wine-checks"
rm -rf "$scratch" && mkdir -p "$scratch"
if [ -d "$samples" ] && [ -d "$golden" ]; then
  cd "$samples"
  # Plain names from inside the folder: report line 1 is the same on Windows.
  for export in *.txt; do
    report="$golden/${export%.txt}.report"
    code=0
    "$wine" "$exe" --decimal-separator . "$export" > "$scratch/out" 2> "$scratch/err" || code=$?
    # Now and then Wine fails to start a process at all (exit 1, nothing on
    # stdout, at most Wine's own note on stderr): where a report is due, run
    # such a start once more.
    if [ -f "$report" ] && [ "$code" -ne 0 ] && [ ! -s "$scratch/out" ]; then
      code=0
      "$wine" "$exe" --decimal-separator . "$export" > "$scratch/out" 2> "$scratch/err" || code=$?
    fi
    if [ ! -f "$report" ]; then
      # No golden report: an error on stderr, and no crash.
      if [ "$code" -ge 1 ] && [ "$code" -le 3 ] && [ -s "$scratch/err" ]; then pass; else fail "$export: exit $code"; fi
    elif cmp -s "$scratch/out" "$report" && [ "$code" -le 1 ]; then
      pass
    else
      fail "$export: exit $code, report differs from $report; stderr: $(head -c 300 "$scratch/err")"
      diff <(cat -A "$report") <(cat -A "$scratch/out") | head -5 || true
    fi
  done

  # The user's regional decimal separator when none is given (Wine takes
  # the region from LC_ALL): a full stop reads the export as golden, a comma
  # refuses it and says why; the option wins over the region.
  one=woofer-farfield-96ppo-20hz-tab-v5.20.13.txt
  LC_ALL=en_US.UTF-8 "$wine" "$exe" "$one" > "$scratch/region" 2>/dev/null || true
  if cmp -s "$scratch/region" "$golden/${one%.txt}.report"; then pass; else fail "a full stop region"; fi
  code=0
  LC_ALL=de_DE.UTF-8 "$wine" "$exe" "$one" > /dev/null 2> "$scratch/err" || code=$?
  if [ "$code" -ne 0 ] && grep -q "the regional setting is ','" "$scratch/err"; then pass; else
    fail "a decimal comma region: exit $code, $(cat "$scratch/err")"
  fi
  LC_ALL=de_DE.UTF-8 "$wine" "$exe" --decimal-separator . "$one" > "$scratch/given" 2>/dev/null || true
  if cmp -s "$scratch/given" "$golden/${one%.txt}.report"; then pass; else fail "the option over the region"; fi

  # A pattern the tool expands itself, a folder, and the files named one by
  # one give the same batch, in CSV and JSON.
  for format in csv json; do
    "$wine" "$exe" --format "$format" --decimal-separator . *.txt > "$scratch/named" 2>/dev/null || true
    "$wine" "$exe" --format "$format" --decimal-separator . '*.txt' > "$scratch/pattern" 2>/dev/null || true
    "$wine" "$exe" --format "$format" --decimal-separator . . > "$scratch/folder" 2>/dev/null || true
    if [ -s "$scratch/named" ] && cmp -s "$scratch/named" "$scratch/pattern"; then pass; else fail "$format: pattern"; fi
    # A folder's files are named folder\name in batch headers: compare the figures only.
    if cmp -s <(sed 's/\.\\\\//; s/\.\\//' "$scratch/folder") "$scratch/named"; then pass; else fail "$format: folder"; fi
  done
  "$wine" "$exe" 'no-such-*.txt' > /dev/null 2> "$scratch/err" && fail "an unmatched pattern succeeded" ||
    { grep -q 'No file matches "no-such-\*.txt"' "$scratch/err" && pass || fail "unmatched pattern: $(cat "$scratch/err")"; }

  # A name outside ASCII, read through its UTF-16 name and shown in line 1
  # as on Linux; every other line as golden.
  cp "$samples/$one" "$scratch/mesure-été.txt"
  cd "$scratch"
  "$wine" "$exe" --decimal-separator . "mesure-été.txt" > "$scratch/unicode" 2>/dev/null || true
  if [ "$(head -n 1 "$scratch/unicode")" = "REW Exported Measurement Filename = mesure-été.txt" ] &&
     cmp -s <(tail -n +2 "$scratch/unicode") <(tail -n +2 "$golden/${one%.txt}.report"); then pass; else
    fail "a Unicode file name"
  fi
  cd "$here"
else
  echo "No real exports in $shared: their checks are skipped"
fi

echo "Wine tests took $((SECONDS - tested)) s, the whole run $((SECONDS - started)) s"
echo "windows: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
