#!/usr/bin/env bash
# Builds the libFuzzer targets in build-fuzz/ and runs each of them for
# SECONDS (default 30) from its generated seeds plus what earlier runs found
# in corpus/TARGET; further arguments go to every target.
#   tests/fuzz/run-fuzz.sh            # the bounded run ./test makes
#   tests/fuzz/run-fuzz.sh 3600 -jobs=2 -workers=2   # an hour each on both cores
#   FUZZ_TARGETS=spin_fuzzer tests/fuzz/run-fuzz.sh 600   # one target alone
# A failing input is written to build-fuzz/TARGET-crash-*; replay it with
#   build-fuzz/tests/fuzz/TARGET build-fuzz/TARGET-crash-...
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
seconds="${1:-30}"
shift || true
build="$here/build-fuzz"
if [ ! -f "$build/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVARAN_FUZZ=ON
fi
cmake --build "$build" -j2
mapfile -t targets <"$build/fuzz-targets.txt"
# FUZZ_TARGETS="a b" runs those alone, so that several runs can share the
# cores in the shares their speeds need.
if [ -n "${FUZZ_TARGETS:-}" ]; then
  for wanted in $FUZZ_TARGETS; do
    printf '%s\n' "${targets[@]}" | grep -qx "$wanted" || { echo "run-fuzz: no fuzz target $wanted" >&2; exit 2; }
  done
  read -r -a targets <<<"$FUZZ_TARGETS"
fi
# What the single fuzzer of earlier builds found lies in corpus/ itself.
mkdir -p "$build/corpus/session_fuzzer"
find "$build/corpus" -maxdepth 1 -type f -exec mv -t "$build/corpus/session_fuzzer" {} +

total=0
for target in "${targets[@]}"; do
  [ -n "$target" ] || continue
  corpus="$build/corpus/$target"
  logs="$build/logs/$target"
  mkdir -p "$corpus" "$logs"
  log="$logs/fuzz.log"
  # With -jobs=N each job writes fuzz-K.log in the working folder: keep them
  # beside the target's log, and none left from an earlier run.
  cd "$logs"
  rm -f fuzz-*.log
  echo "== $target"
  # A small quarantine keeps the memory flat over long runs.
  if ! ASAN_OPTIONS=quarantine_size_mb=16:detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    "$build/tests/fuzz/$target" -max_total_time="$seconds" -print_final_stats=1 -timeout=10 \
    -artifact_prefix="$build/$target-" "$@" "$corpus" "$build/seeds/$target" >"$log" 2>&1; then
    tail -n 60 "$log"
    echo "Fuzzing $target found a fault: see $logs and $build/$target-crash-* (or leak-*, timeout-*)" >&2
    exit 1
  fi
  # The log holds every job's own log too, once that job has ended.
  grep -E '^#[0-9]+[[:space:]]+(INITED|DONE)|^stat::(number_of_executed_units|average_exec_per_sec|new_units_added|peak_rss_mb)' "$log" || true
  runs="$(awk '/^stat::number_of_executed_units/ { n += $2 } END { print n + 0 }' "$log")"
  total=$((total + runs))
  echo "$target executions: $runs"
  echo "$target corpus: $(ls "$corpus" | wc -l) files found + $(ls "$build/seeds/$target" | wc -l) seeds"
done
echo "executions: $total"
