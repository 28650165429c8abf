#!/usr/bin/env bash
# Builds the libFuzzer target in build-fuzz/ and runs it for SECONDS (default
# 30) from the generated seeds plus what earlier runs found in corpus/.
#   tests/fuzz/run-fuzz.sh            # the bounded run ./test makes
#   tests/fuzz/run-fuzz.sh 3600 -jobs=2 -workers=2   # an hour on both cores
# A failing input is written to build-fuzz/crash-*; replay it with
#   build-fuzz/tests/fuzz/session_fuzzer build-fuzz/crash-...
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
seconds="${1:-30}"
shift || true
build="$here/build-fuzz"
if [ ! -f "$build/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVARAN_FUZZ=ON
fi
cmake --build "$build" -j2
mkdir -p "$build/corpus"
log="$build/fuzz.log"
# With -jobs=N each job writes fuzz-K.log in the working folder: keep them
# in the build, and none left from an earlier run.
cd "$build"
rm -f fuzz-*.log
# A small quarantine keeps the memory flat over long runs.
if ! ASAN_OPTIONS=quarantine_size_mb=16:detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  "$build/tests/fuzz/session_fuzzer" -max_total_time="$seconds" -print_final_stats=1 -timeout=10 \
  -artifact_prefix="$build/" "$@" "$build/corpus" "$build/seeds" >"$log" 2>&1; then
  tail -n 60 "$log"
  echo "Fuzzing found a fault: see $log and $build/crash-* (or leak-*, timeout-*)" >&2
  exit 1
fi
grep -E '^#[0-9]+[[:space:]]+(INITED|DONE)|^stat::(number_of_executed_units|average_exec_per_sec|new_units_added|peak_rss_mb)' "$log"
echo "executions: $(awk '/^stat::number_of_executed_units/ { n += $2 } END { print n + 0 }' "$log")"
echo "corpus: $(ls "$build/corpus" | wc -l) files found + $(ls "$build/seeds" | wc -l) seeds"
