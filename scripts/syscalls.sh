#!/bin/sh
# Runs the test builds with system calls changed (tests/syscalls/builds.txt):
# each build's unit tests under its filter, one check a build. A build that
# "fails" passes its check when some of its tests fail (and none crashes the
# test program); one that "passes" when they all pass. A failed check's
# output (its first and last 100 lines) goes between "---- failed: NAME" and
# "---- end of NAME"; the closing line is "syscalls: N passed, N failed, 0
# skipped".
# Usage: scripts/syscalls.sh BUILD-FOLDER BUILDS-FILE
set -u
build=$1
table=$2
passed=0
failed=0
out=$(mktemp)
trap 'rm -f "$out"' EXIT

show() {
  echo "---- failed: $1 ($2)"
  head -n 100 "$out"
  lines=$(wc -l <"$out")
  if [ "$lines" -gt 200 ]; then
    echo "... $((lines - 200)) lines left out"
    tail -n 100 "$out"
  elif [ "$lines" -gt 100 ]; then
    tail -n "$((lines - 100))" "$out"
  fi
  echo "---- end of $1"
}

while read -r name calls expectation filter; do
  case "$name" in '' | '#'*) continue ;; esac
  status=0
  "$build/unit_tests_$name" --gtest_filter="$filter" >"$out" 2>&1 || status=$?
  failing=$(sed -n 's/^\[  FAILED  \] \([^ ]*\) (.*/\1/p' "$out" | tr '\n' ' ')
  ran=$(sed -n 's/^\[==========\] \([0-9]*\) tests\{0,1\} from .* ran\..*/\1/p' "$out")
  if [ -z "$ran" ]; then
    failed=$((failed + 1))
    show "$name" "its tests did not run to their end (exit $status) with $calls changed"
  elif [ "$expectation" = fails ] && [ -n "$failing" ]; then
    passed=$((passed + 1))
    echo "$name: $calls changed: these of its $ran tests fail, as they must: $failing"
  elif [ "$expectation" = passes ] && [ "$status" -eq 0 ]; then
    passed=$((passed + 1))
    echo "$name: $calls changed: its $ran tests pass"
  else
    failed=$((failed + 1))
    if [ "$expectation" = fails ]; then
      show "$name" "none of its $ran tests fails with $calls changed: no test sees the stop"
    else
      show "$name" "with $calls changed these fail: $failing"
    fi
  fi
done <"$table"

echo "syscalls: $passed passed, $failed failed, 0 skipped"
[ "$failed" -eq 0 ]
