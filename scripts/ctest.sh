#!/bin/sh
# Runs the tests of one build folder, then shows what ctest itself leaves in
# its log: the output of each failing test (from "---- failed: NAME" to
# "---- end of NAME"), every skipped test with the reason it gave, and the
# counts as the closing line "LABEL: N passed, N failed, N skipped".
# Usage: scripts/ctest.sh build-folder [jobs] [label]   (default label: tests)
set -eu
cd "$1"
label=${3:-tests}
log=Testing/Temporary/LastTest.log
rm -f "$log" ctest-status
# ctest's own lines as they come, kept for each failing test's status word.
{
  status=0
  ctest --no-tests=error -j "${2:-$(nproc)}" 2>&1 || status=$?
  echo "$status" >ctest-status
} | tee ctest-output.txt
status=$(cat ctest-status)
rm -f ctest-status
[ -f "$log" ] || { echo "$label: ctest ran no test (exit $status)"; exit 1; }

# ctest's status lines say how each test ended (its log says "Test Passed."
# of some that failed); the log holds their output. A failing test's output
# is shown as its first and last 100 lines at most.
awk -v label="$label" -v where="$PWD/$log" '
  FNR == NR {
    if (match($0, /Test +#[0-9]+: [^ ]+ /)) {
      name = substr($0, RSTART, RLENGTH - 1); sub(/^Test +#[0-9]+: /, "", name)
      word = $0; sub(/ +[0-9.]+ sec$/, "", word)
      if (word ~ /\*\*\*/) { sub(/^.*\*\*\*/, "", word); sub(/  .*/, "", word) } else word = "Passed"
      how[name] = word
      if (word == "Passed") passed++
      else if (word == "Skipped" || word ~ /^Not Run \(Disabled\)/) skipped++
      else failed++
    }
    next
  }
  / Test: / && $2 == "Test:" { name = $3; n = 0; why = ""; reading = 0; next }
  /^Output:$/ { inout = 1; getline; next }
  /^<end of output>$/ {
    inout = 0
    if (name in how && how[name] == "Skipped") skips = skips "skipped " name ": " why "\n"
    if (name in how && how[name] != "Passed" && how[name] != "Skipped") {
      print "---- failed: " name " (" how[name] ")"
      for (i = 1; i <= n && i <= 100; i++) print out[i]
      from = n - 99 > 101 ? n - 99 : 101
      if (from > 101) print "... " (from - 101) " lines left out (all in " where ")"
      for (i = from; i <= n; i++) print out[i]
      print "---- end of " name
    }
    next
  }
  inout {
    out[++n] = $0
    if (/: Skipped$/) { why = ""; reading = 1 }
    else if (reading && /^\[  SKIPPED \]/) reading = 0
    else if (reading && NF) why = why (why == "" ? "" : " ") $0
  }
  END {
    printf "%s", skips
    printf "%s: %d passed, %d failed, %d skipped\n", label, passed, failed, skipped
  }
' ctest-output.txt "$log"
exit "$status"
