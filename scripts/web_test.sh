#!/bin/sh
# The browser step: the web page (build-web) in a headless Chromium, driven
# by tests/web with puppeteer-core as its lockfile pins it (installed by
# `npm ci` when node_modules is missing or older than the lockfile), against
# the native program (build/tablagen). Prints its time.
# Usage: scripts/web_test.sh [node --test options]
set -eu
cd "$(dirname "$0")/../tests/web"
start=$(date +%s)
if [ ! -f node_modules/.package-lock.json ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
  npm ci --no-audit --no-fund --loglevel=error
fi
status=0
node --test "$@" web_test.mjs || status=$?
echo "web-test: $(($(date +%s) - start)) s"
exit "$status"
