#!/bin/sh
# The browser step: the web page (build-web) in a headless Chromium, driven
# by tests/web with puppeteer-core (make web-packages installs it as the
# lockfile pins it), against the native program (build/tablagen). Prints its
# time.
# Usage: scripts/web_test.sh [node --test options]
set -eu
cd "$(dirname "$0")/../tests/web"
start=$(date +%s)
status=0
node --test "$@" web_test.mjs || status=$?
echo "web-test: $(($(date +%s) - start)) s"
exit "$status"
