#!/bin/sh
# Batch speed of kelvaran-report: 1,000 generated exports of 2,001 points
# each, read as CSV with --jobs 2, beside `cat` of the same files (the floor:
# reading the bytes and nothing more). Run by hand, never by ctest:
#
#   bench/report/batch_speed.sh BUILD_DIR [FILES] [BASELINE_REPORT_TOOL]
#
# BUILD_DIR holds kelvaran-report and tools/kelvaran-make-samples. The files go
# to a scratch folder under /tmp, removed afterwards. Peak memory comes from
# GNU time when it is installed; the run is repeated with twice the files to
# show that it does not grow with their number.
set -eu
build=${1:?give the build folder}
count=${2:-1000}
baseline=${3:-}
tool=$build/kelvaran-report
make=$build/tools/kelvaran-make-samples
work=$(mktemp -d /tmp/kelvaran-batch-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT

make_files() {  # folder count
  mkdir -p "$1"
  i=0
  while [ "$i" -lt "$2" ]; do
    "$make" --one "$1/m$(printf %05d "$i").txt" --ppo 96 --start 10 --points 2001 --seed "$((i + 1))" --name "m$i"
    i=$((i + 1))
  done
}

seconds() {  # command...: wall time of the best of three runs
  best=
  for _ in 1 2 3; do
    start=$(date +%s.%N)
    "$@" > /dev/null 2>&1 || true
    end=$(date +%s.%N)
    t=$(echo "$end - $start" | bc -l)
    if [ -z "$best" ] || [ "$(echo "$t < $best" | bc -l)" = 1 ]; then best=$t; fi
  done
  echo "$best"
}

peak_kb() {  # command...: peak resident memory, kB
  if [ -x /usr/bin/time ]; then
    /usr/bin/time -f %M "$@" 2>&1 > /dev/null | tail -1
  else
    echo n/a
  fi
}

report() {  # label folder count
  files=$(find "$2" -name '*.txt' | sort)
  # shellcheck disable=SC2086
  cat_s=$(seconds cat $files)
  tool_s=$(seconds "$tool" --format csv --jobs 2 "$2")
  tool1_s=$(seconds "$tool" --format csv --jobs 1 "$2")
  printf '%s: %d files\n' "$1" "$3"
  printf '  cat of the files        %8.3f s  %8.0f files/s\n' "$cat_s" "$(echo "$3 / $cat_s" | bc -l)"
  printf '  csv --jobs 2            %8.3f s  %8.0f files/s\n' "$tool_s" "$(echo "$3 / $tool_s" | bc -l)"
  printf '  csv --jobs 1            %8.3f s  %8.0f files/s\n' "$tool1_s" "$(echo "$3 / $tool1_s" | bc -l)"
  printf '  peak memory, --jobs 2   %s kB\n' "$(peak_kb "$tool" --format csv --jobs 2 "$2")"
  if [ -n "$baseline" ]; then
    # The previous tool takes one file a call: a loop of calls, text format.
    base_s=$(seconds sh -c 'for f in "$@"; do "'"$baseline"'" "$f"; done' sh $files)
    printf '  previous tool, a call a file %5.3f s  %8.0f files/s\n' "$base_s" "$(echo "$3 / $base_s" | bc -l)"
  fi
}

make_files "$work/a" "$count"
report "one batch" "$work/a" "$count"
cp -r "$work/a" "$work/b"
for f in "$work/a"/*.txt; do cp "$f" "$work/b/x$(basename "$f")"; done
report "twice the files" "$work/b" "$((2 * count))"
