#!/bin/sh
# Runs the tests of one build folder, then names every skipped test with the
# reason it gave (ctest itself only counts them).
# Usage: scripts/ctest.sh build-folder [jobs]
set -eu
cd "$1"
status=0
ctest --output-on-failure -j "${2:-$(nproc)}" || status=$?
[ -f Testing/Temporary/LastTest.log ] || exit "$status"
awk '
  / Test: / && $2 == "Test:" { name = $3 }
  /: Skipped$/ { why = ""; reading = 1; next }
  reading && /^\[  SKIPPED \]/ { print "skipped " name ": " why; reading = 0; next }
  reading && NF { why = why (why == "" ? "" : " ") $0 }
' Testing/Temporary/LastTest.log
exit "$status"
