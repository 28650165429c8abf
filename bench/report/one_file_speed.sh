#!/bin/sh
# Whole-process time of kelvaran-report on one 2,001-point export, beside
# `cat` of the same file (the floor: starting a process and reading the
# bytes) and, when given, a previous build of the tool. Run by hand:
#
#   bench/report/one_file_speed.sh BUILD_DIR [BASELINE_REPORT_TOOL] [RUNS]
#
# Each figure is the mean over RUNS (default 300) back-to-back runs, the
# best of three such rounds, so the machine's other load shows least.
set -eu
build=${1:?give the build folder}
baseline=${2:-}
runs=${3:-300}
work=$(mktemp -d /tmp/kelvaran-one-file.XXXXXX)
trap 'rm -rf "$work"' EXIT
file=$work/m.txt
"$build/tools/kelvaran-make-samples" --one "$file" --ppo 96 --start 10 --points 2001 --seed 7 --name m

run_ms() {  # command...: milliseconds per run over RUNS runs
  start=$(date +%s%N)
  i=0
  while [ "$i" -lt "$runs" ]; do "$@" > /dev/null; i=$((i + 1)); done
  end=$(date +%s%N)
  awk -v ns="$(( (end - start) / runs ))" 'BEGIN { printf "%.2f", ns / 1e6 }'
}

min() { awk -v a="$1" -v b="$2" 'BEGIN { print (b == "" || a < b) ? a : b }'; }

# Three rounds, the commands taking turns in each, so that a change in the
# machine's load touches all of them alike; the best round of each counts.
floor="" tool="" old=""
for round in 1 2 3; do
  floor=$(min "$(run_ms cat "$file")" "$floor")
  tool=$(min "$(run_ms "$build/kelvaran-report" "$file")" "$tool")
  [ -n "$baseline" ] && old=$(min "$(run_ms "$baseline" "$file")" "$old")
done

ratio() { awk -v a="$1" -v b="$floor" 'BEGIN { printf "%.2f", a / b }'; }
echo "cat                 $floor ms"
echo "kelvaran-report     $tool ms   ($(ratio "$tool")x cat)"
if [ -n "$baseline" ]; then echo "previous build      $old ms   ($(ratio "$old")x cat)"; fi
