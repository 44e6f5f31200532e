#!/bin/sh
# The steps runner of `make test`, with stand-in steps: a good one that prints
# hundreds of build lines, one whose tests fail, one whose build fails, and
# one that prints no counts. On success only the short lines show; on a
# failure its failing part, and the later steps still run.
# Usage: tests/scripts/test_steps_test.sh scripts/test_steps.sh
set -u
runner=$1
. "$(dirname "$0")/checks.sh"

cat >"$work/step" <<'EOF'
#!/bin/sh
seq 1 300 | sed 's|^|[ 50%] Building CXX object src/f|'
case $1 in
  good)
    echo "skipped Disk.Full: no small disk here"
    echo "good: 3 passed, 0 failed, 1 skipped"
    ;;
  tests-fail)
    echo "---- failed: Merge.Lines (Failed)"
    echo "merge_test.cpp:40: Failure: expected 11 lines, got 10"
    echo "---- end of Merge.Lines"
    echo "tests-fail: 5 passed, 1 failed, 0 skipped"
    exit 8
    ;;
  build-fails)
    echo "src/merge.cpp:12:3: error: 'Copy' was not declared in this scope"
    echo "   12 |   Copy(from, to);"
    exit 2
    ;;
  quiet) ;;
esac
EOF
chmod +x "$work/step"

# Everything passes: a handful of lines, the counts alone on their line.
status=0
sh "$runner" "$work/logs" "$work/step" good quiet >"$work/good.out" 2>&1 || status=$?
[ $status -eq 0 ] || fail "passing steps: exit $status"
expect_match "$work/good.out" '^good: [0-9]+ s$'
expect_match "$work/good.out" '^quiet: [0-9]+ s$'
expect "$work/good.out" "good: 3 passed, 0 failed, 1 skipped"
expect "$work/good.out" "skipped Disk.Full: no small disk here"
expect "$work/good.out" "make test: passed: good quiet"
absent "$work/good.out" "Building CXX"
lines=$(grep -c . "$work/good.out")
[ "$lines" -le 8 ] || fail "passing steps printed $lines lines"
[ "$(grep -c Building "$work/logs/good.log")" -eq 300 ] || fail "the good step's log lacks its build lines"
expect_match "$work/good.out" "^good: running; its whole output goes to $work/logs/good.log\$"

# Failures: each step's failing part, and the steps after them still run.
status=0
sh "$runner" "$work/logs" "$work/step" tests-fail build-fails good >"$work/bad.out" 2>&1 ||
  status=$?
[ $status -eq 1 ] || fail "failing steps: exit $status, not 1"
expect "$work/bad.out" "tests-fail: 5 passed, 1 failed, 0 skipped"
expect "$work/bad.out" "tests-fail: FAILED (exit 8); its failing part:"
expect "$work/bad.out" "merge_test.cpp:40: Failure: expected 11 lines, got 10"
expect "$work/bad.out" "build-fails: FAILED (exit 2); its failing part:"
expect "$work/bad.out" "src/merge.cpp:12:3: error: 'Copy' was not declared in this scope"
expect "$work/bad.out" "good: 3 passed, 0 failed, 1 skipped"
expect "$work/bad.out" "make test: FAILED: tests-fail build-fails (passed: good); the whole output of each step is in $work/logs/"
absent "$work/bad.out" "Building CXX"

finish test_steps.sh "$work/good.out" "$work/bad.out"
