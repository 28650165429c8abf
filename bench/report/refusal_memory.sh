#!/bin/sh
# Peak memory of kelvaran-report on files it refuses, beside `cat` of the
# same file (the yardstick: reading the bytes and nothing more). A refusal
# should cost about one copy of the file, never several. Run by hand:
#
#   bench/report/refusal_memory.sh BUILD_DIR
#
# Two files go to a scratch folder under /tmp, removed afterwards: 1,000,001
# data lines (about 25 MB, refused for its line count) and 64 MiB + 1 byte
# (refused for its size before a byte is read). Needs GNU time.
set -eu
build=${1:?give the build folder}
tool=$build/kelvaran-report
[ -x /usr/bin/time ] || { echo "GNU time (/usr/bin/time) is not installed" >&2; exit 1; }
work=$(mktemp -d /tmp/kelvaran-refusal-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT

awk 'BEGIN { for (k = 0; k <= 1000000; k++) printf "%d.000000\t70.123\t-12.5\n", 20 + k % 20000 }' > "$work/lines.txt"
head -c 67108865 /dev/zero | tr '\0' '7' > "$work/size.txt"

peak_kb() {  # command...: the largest resident set, in KB
  /usr/bin/time -f '%M' -o "$work/time" "$@" > /dev/null 2>&1 || true
  tail -n 1 "$work/time"
}

for file in lines.txt size.txt; do
  bytes=$(wc -c < "$work/$file")
  echo "$file: $((bytes / 1024)) KB; cat $(peak_kb cat "$work/$file") KB peak"
  for options in "" "--format csv" "--lenient"; do
    # shellcheck disable=SC2086
    echo "  kelvaran-report ${options:-(text)}: $(peak_kb "$tool" $options "$work/$file") KB peak"
  done
done
