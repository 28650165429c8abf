#!/usr/bin/env bash
# Builds the web page into build-web/: index.html beside page.js,
# kelvaran.css, kelvaran-worker.js (the module's loader and the worker),
# kelvaran.wasm and kelvaran-wasm.js (the module for pages opened from
# file://), with Debian's emscripten. Quick when nothing changed.
#
# Debian's emscripten comes with its system libraries built, in a frozen
# cache (/usr/share/emscripten/cache): nothing is built into a cache here.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="$here/build-web"
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"

started=$SECONDS
if [ ! -f "$build/build.ninja" ]; then
  launcher=()
  command -v ccache > /dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  emcmake cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DKELVARAN_WEB=ON -DKELVARAN_SOFT_EXTENDED=ON "${launcher[@]}"
fi
cmake --build "$build" -j "${KELVARAN_JOBS:-2}"
echo "Built $build/index.html in $((SECONDS - started)) s"
