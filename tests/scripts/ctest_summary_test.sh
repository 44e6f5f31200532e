#!/bin/sh
# scripts/ctest.sh over a small ctest project of its own: the counts line,
# the skipped test's reason, and the output of each failing test, whether
# ctest's log calls it failed or not (a missing program is "Test Passed." there).
# Usage: tests/scripts/ctest_summary_test.sh scripts/ctest.sh
set -u
summary=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
. "$(dirname "$0")/checks.sh"
out="$work/out"
mkdir "$work/project"

# project: a ctest project of one passing test and the lines on standard input.
project() {
  {
    printf '%s\n' 'cmake_minimum_required(VERSION 3.25)' 'project(summary NONE)' \
      'enable_testing()' 'add_test(NAME Good.One COMMAND sh -c "echo the passing output")'
    cat
  } >"$work/project/CMakeLists.txt"
  cmake -S "$work/project" -B "$work/build" >/dev/null || { echo "cmake failed"; exit 1; }
}

project <<'EOF'
add_test(NAME Good.Two COMMAND sh -c "exit 0")
add_test(NAME Bad.Exit COMMAND sh -c "echo expected 11 lines, got 10; exit 1")
add_test(NAME Bad.Crash COMMAND sh -c "echo before the crash; kill -SEGV $$")
add_test(NAME Bad.Missing COMMAND ${CMAKE_CURRENT_BINARY_DIR}/no-such-program)
add_test(NAME Bad.Long COMMAND sh -c "seq 1 250 | sed 's/^/line /'; exit 1")
add_test(NAME Bad.Warns COMMAND sh -c "echo warning: a stray warning")
set_tests_properties(Bad.Warns PROPERTIES FAIL_REGULAR_EXPRESSION ".")
# As googletest says it of a GTEST_SKIP.
add_test(NAME Skip.One COMMAND sh -c "echo 'a_test.cpp:9: Skipped'; echo 'no small disk'; echo 'on this machine'; echo; echo '[  SKIPPED ] Skip.One (0 ms)'")
set_tests_properties(Skip.One PROPERTIES SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
EOF

status=0
sh "$summary" "$work/build" 4 demo >"$out" 2>&1 || status=$?
[ $status -ne 0 ] || fail "failing tests, exit 0"
expect "$out" "demo: 2 passed, 5 failed, 1 skipped"
[ "$(tail -n 1 "$out")" = "demo: 2 passed, 5 failed, 1 skipped" ] || fail "the counts are not the last line"
expect "$out" "skipped Skip.One: no small disk on this machine"
expect "$out" "---- failed: Bad.Exit (Failed)"
expect "$out" "expected 11 lines, got 10"
expect "$out" "---- end of Bad.Exit"
expect "$out" "---- failed: Bad.Crash (Exception: SegFault)"
expect "$out" "before the crash"
expect "$out" "---- failed: Bad.Missing (Not Run)"
expect "$out" "---- failed: Bad.Warns (Failed)"
expect "$out" "warning: a stray warning"
# A long output: its first and last 100 lines.
expect "$out" "line 100"
expect "$out" "line 151"
expect "$out" "... 50 lines left out (all in $work/build/Testing/Temporary/LastTest.log)"
absent "$out" "line 101"
absent "$out" "line 150"
absent "$out" "the passing output"

# All passing: exit 0 and no failure block.
project </dev/null
status=0
sh "$summary" "$work/build" 4 demo >"$out" 2>&1 || status=$?
[ $status -eq 0 ] || fail "passing tests, exit $status"
expect "$out" "demo: 1 passed, 0 failed, 0 skipped"
absent "$out" "---- failed"

finish ctest.sh "$out"
