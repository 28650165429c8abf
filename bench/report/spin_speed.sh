#!/bin/sh
# Speed of kelvaran-report --spin: one set of 72 generated per-angle exports
# of 2,001 points, beside the yardstick of --format csv over the same 72
# files (the reading that --spin must also do) and `cat` of them. The target:
# --spin within 1.5 times the CSV run. On a machine busy with other work the
# wall times say little (a second job waits for a core); the processor time
# (user + system, from GNU time when installed) is printed beside them.
# Run by hand, never by ctest:
#
#   bench/report/spin_speed.sh BUILD_DIR
#
# BUILD_DIR holds kelvaran-report and tools/kelvaran-make-samples. The files go
# to a scratch folder under /tmp, removed afterwards.
set -eu
build=${1:?give the build folder}
tool=$build/kelvaran-report
make=$build/tools/kelvaran-make-samples
work=$(mktemp -d /tmp/kelvaran-spin-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT

seed=1
for plane in H V; do
  angle=-170
  while [ "$angle" -le 180 ]; do
    "$make" --one "$work/Bench _$plane $angle.txt" --ppo 96 --start 10 --points 2001 --seed "$seed" --name "$plane$angle"
    seed=$((seed + 1))
    angle=$((angle + 10))
  done
done

seconds() {  # command...: wall time of the best of five runs
  best=
  for _ in 1 2 3 4 5; do
    start=$(date +%s.%N)
    "$@" > /dev/null 2>&1 || true
    end=$(date +%s.%N)
    t=$(echo "$end - $start" | bc -l)
    if [ -z "$best" ] || [ "$(echo "$t < $best" | bc -l)" = 1 ]; then best=$t; fi
  done
  echo "$best"
}

cpu() {  # command...: user + system seconds a run, over twenty runs
  if [ ! -x /usr/bin/time ]; then echo 0; return; fi
  /usr/bin/time -f '%U %S' sh -c 'for i in 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20; do "$@"; done' sh "$@" \
    2>&1 > /dev/null | tail -1 | awk '{print ($1 + $2) / 20}'
}

"$tool" --spin --format json "$work" > /dev/null || { echo "--spin failed on the generated set" >&2; exit 1; }
cat_s=$(seconds sh -c 'cat "$1"/*.txt' sh "$work")
printf '72 exports of 2,001 points\n'
printf '  cat of the files          %7.3f s\n' "$cat_s"
for jobs in 2 1; do
  csv_s=$(seconds "$tool" --format csv --jobs "$jobs" "$work")
  spin_s=$(seconds "$tool" --spin --format csv --jobs "$jobs" "$work")
  json_s=$(seconds "$tool" --spin --format json --jobs "$jobs" "$work")
  printf '  --jobs %d: csv (yardstick) %7.3f s\n' "$jobs" "$csv_s"
  printf '            --spin csv      %7.3f s  %5.2f x the yardstick (target <= 1.5)\n' "$spin_s" "$(echo "$spin_s / $csv_s" | bc -l)"
  printf '            --spin json     %7.3f s  %5.2f x\n' "$json_s" "$(echo "$json_s / $csv_s" | bc -l)"
done
csv_cpu=$(cpu "$tool" --format csv --jobs 1 "$work")
spin_cpu=$(cpu "$tool" --spin --format csv --jobs 1 "$work")
if [ "$csv_cpu" != 0 ]; then
  printf '  processor time, --jobs 1: csv %.3f s, --spin csv %.3f s  %5.2f x\n' "$csv_cpu" "$spin_cpu" \
    "$(echo "$spin_cpu / $csv_cpu" | bc -l)"
fi
