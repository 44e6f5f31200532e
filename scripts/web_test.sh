#!/bin/sh
# The browser step: the web page (build-web/site) in a headless Chromium,
# driven by tests/web with puppeteer-core (make web-packages installs it as
# the lockfile pins it), against the native program (build/tablagen). First
# Chromium is started once: where it cannot start, the step fails with the
# one line that says why, within a minute. Then shows the test runner's
# report, each failing test's part of it (from "---- failed: NAME" to
# "---- end of NAME"), each skipped test with its reason, the counts as
# "web-test: N passed, N failed, N skipped", and its time.
# Usage: scripts/web_test.sh [node --test options]
set -eu
cd "$(dirname "$0")/../tests/web"
start=$(date +%s)
report=$(mktemp)
trap 'rm -f "$report"' EXIT
if ! line=$(node chromium.mjs 2>&1); then
  echo "web-test: $line"
  exit 1
fi
status=0
node --test --test-reporter=tap --test-concurrency=1 "$@" ./*_test.mjs >"$report" 2>&1 || status=$?
cat "$report"
# The TAP report's top-level results: "ok N - NAME [# SKIP why]", "not ok N - NAME",
# each followed by its indented details.
awk '
  function close_failure() { if (failing != "") { print "---- end of " failing; failing = "" } }
  /^(not )?ok [0-9]+ - / {
    close_failure()
    name = $0; sub(/^(not )?ok [0-9]+ - /, "", name)
    if ($1 == "not") { failed++; failing = name; print "---- failed: " name; next }
    if (name ~ / # SKIP/) {
      why = name; sub(/^.* # SKIP ?/, "", why); sub(/ # SKIP.*$/, "", name)
      skips = skips "skipped " name ": " why "\n"; skipped++
    } else passed++
    next
  }
  /^# Subtest: / || /^1\.\./ { close_failure() }
  failing != "" { print }
  END {
    close_failure()
    printf "%s", skips
    printf "web-test: %d passed, %d failed, %d skipped\n", passed, failed, skipped
  }
' "$report"
echo "web-test: $(($(date +%s) - start)) s"
exit "$status"
