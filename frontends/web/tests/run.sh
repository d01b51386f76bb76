#!/usr/bin/env bash
# The browser build's tests: its headless runner under node against the
# desktop's dumps, then the page in the system's chromium.
#
#   frontends/web/tests/run.sh [HOST_BUILD_DIR [WEB_BUILD_DIR]]   (defaults: build, build-web)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
host=${1:-$root/build}
web=${2:-$root/build-web}
out="$web/test-output"
mkdir -p "$out"
node "$here/serve_test.js"
node "$here/cross_build_test.js" --desktop "$host/skipline" --node "$web/node/skipline_node.js" --out "$out/cross-build" \
  --icon-bake "$host/skipline_icon_bake"
# playwright-core as the lock file pins it; it drives the system's chromium
# and never downloads a browser of its own.
if ! node -e "const d = '$here'; process.exit(require(d + '/node_modules/playwright-core/package.json').version ===
      require(d + '/package.json').dependencies['playwright-core'] ? 0 : 1)" 2>/dev/null; then
  if ! (cd "$here" && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error); then
    echo "browser tests: npm could not install playwright-core from the npm registry (no network, or a TLS" >&2
    echo "certificate npm does not trust: see npm's message above); the browser tests did not run" >&2
    exit 1
  fi
fi
# The page's test build: the page players load, answering the tests' questions too.
node "$here/browser_test.js" --site "$web/site-test" --single "$web/single-test/skipline.html" --desktop "$host/skipline" \
  --out "$out"
