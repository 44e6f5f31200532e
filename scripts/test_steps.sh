#!/bin/sh
# The steps of `make test`, one after another, each with its whole output in
# LOGS/STEP.log. Of each step it shows its time, its closing counts line
# ("STEP: N passed, N failed[, N skipped]", the last one it printed), the
# skipped tests ("skipped NAME: reason" lines) and, when it failed, its
# failing part: the blocks from a "---- failed: NAME" line to a
# "---- end of NAME" line that the step printed; without such blocks the
# build's errors, or else the end of its log. A failing step does not stop
# the later ones; the exit status is 1 when any step failed.
# Usage: scripts/test_steps.sh LOGS COMMAND STEP...   (each step runs as COMMAND STEP)
set -u
logs=$1
command=$2
shift 2
# At most this many lines of one step's failing part; the rest is in its log.
most=400

mkdir -p "$logs"

failing_part() {
  if grep -q '^---- failed: ' "$1"; then
    sed -n '/^---- failed: /,/^---- end of /p' "$1"
  elif grep -qE ': (fatal )?error:|^CMake Error|undefined reference' "$1"; then
    grep -E -A 4 ': (fatal )?error:|^CMake Error|undefined reference' "$1"
  else
    tail -n 40 "$1"
  fi
}

passed=""
failed=""
for step in "$@"; do
  log="$logs/$step.log"
  echo "$step: running; its whole output goes to $log"
  start=$(date +%s)
  status=0
  # shellcheck disable=SC2086  # the command is words: make and its settings
  $command "$step" </dev/null >"$log" 2>&1 || status=$?
  echo "$step: $(($(date +%s) - start)) s"
  grep -E "^$step: [0-9]+ passed, [0-9]+ failed(, [0-9]+ skipped)?\$" "$log" | tail -n 1
  grep '^skipped ' "$log"
  if [ "$status" -eq 0 ]; then
    passed="$passed $step"
  else
    failed="$failed $step"
    echo "$step: FAILED (exit $status); its failing part:"
    failing_part "$log" >"$log.failing"
    head -n "$most" "$log.failing"
    lines=$(wc -l <"$log.failing")
    [ "$lines" -le "$most" ] || echo "... $((lines - most)) more lines of it in $log"
    rm -f "$log.failing"
  fi
done

if [ -n "$failed" ]; then
  echo "make test: FAILED:$failed${passed:+ (passed:$passed)}; the whole output of each step is in $logs/"
  exit 1
fi
echo "make test: passed:$passed"
