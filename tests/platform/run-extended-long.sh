#!/usr/bin/env bash
# The software extended type against the x87 over many random operand pairs
# per operation (default five million), beyond the fast run in ./test.
# Usage: tests/platform/run-extended-long.sh [pairs] [build dir]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
pairs="${1:-5000000}"
build="${2:-$here/build}"
cmake --build "$build" --target platform_tests
KELVARAN_EXTENDED_PAIRS="$pairs" "$build/tests/platform/platform_tests" --gtest_filter='SoftExtended.*'
