#!/usr/bin/env bash
# Builds the web page (packaging/web/build.sh) and runs its browser tests in
# Debian's headless Chromium. npm ci fetches the pinned puppeteer-core (no
# browser) when node_modules is missing. Give KELVARAN_REPORT=path/to/
# kelvaran-report to compare the broken files, downloads and plot with it.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$here/../../packaging/web/build.sh"
if [ ! -d "$here/node_modules/puppeteer-core" ]; then
  (cd "$here" && npm ci --no-audit --no-fund)
fi
started=$SECONDS
node "$here/page.test.js"
echo "Browser tests took $((SECONDS - started)) s"
