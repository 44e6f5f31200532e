#!/bin/sh
# Builds the libFuzzer targets with clang and runs them side by side, each for
# a bounded time over its kept corpus. New inputs go to a scratch folder, not
# the repository; an input that makes a target fail is kept under
# build-fuzz/crashes/ and its path printed, in the failing target's block
# ("---- failed: ..." to "---- end of ..."). Ends with the closing line
# "fuzz: N passed, N failed".
# Usage: scripts/fuzz.sh [seconds per target] [jobs]   (default 10, all processors)
set -eu
cd "$(dirname "$0")/.."
seconds="${1:-10}"
jobs="${2:-$(nproc)}"

targets=""
for src in fuzz/*_fuzz.cpp; do
  [ -e "$src" ] && targets="$targets $(basename "$src" .cpp)"
done
[ -n "$targets" ] || { echo "no fuzz targets"; exit 0; }

CC=clang CXX=clang++ cmake -S . -B build-fuzz -DTABLAGEN_FUZZ=ON >/dev/null
# shellcheck disable=SC2086  # one word per target
env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL cmake --build build-fuzz -j "$jobs" --target $targets

root=$PWD
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
touch "$scratch/start"
for t in $targets; do
  corpus="fuzz/corpus/${t%_fuzz}"
  mkdir -p "$corpus" "build-fuzz/crashes/$t" "$scratch/$t"
  echo "== $t for ${seconds}s over $corpus"
  (
    cd "$scratch/$t"
    status=0
    "$root/build-fuzz/$t" -max_total_time="$seconds" -print_final_stats=1 \
      -artifact_prefix="$root/build-fuzz/crashes/$t/" "$scratch/$t" "$root/$corpus" \
      >"$scratch/$t.log" 2>&1 || status=$?
    echo "$status" >"$scratch/$t.status"
  ) &
done
wait

passed=0
failed=0
for t in $targets; do
  if [ "$(cat "$scratch/$t.status")" = 0 ]; then
    passed=$((passed + 1))
    echo "== $t passed: $(grep -m1 'stat::number_of_executed_units' "$scratch/$t.log" | tr -s ' ')"
  else
    failed=$((failed + 1))
    echo "---- failed: $t; its log ends:"
    tail -n 40 "$scratch/$t.log"
    find "$root/build-fuzz/crashes/$t" -type f -newer "$scratch/start" |
      sed "s|^|$t: the failing input is kept in |"
    echo "---- end of $t"
  fi
done

# The noise run: whole dialogues with input that must change nothing, over
# NOISE_SEEDS seeds (0: none; the one fixed seed runs with the other tests).
noise_seeds="${NOISE_SEEDS:-0}"
if [ "$noise_seeds" -gt 0 ]; then
  echo "== noise run over seeds 1 to $noise_seeds"
  cmake -S . -B build-test -DTABLAGEN_TESTS=ON >/dev/null
  if env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL cmake --build build-test -j "$jobs" \
    --target e2e_tests tablagen >"$scratch/noise.log" 2>&1 &&
    TABLAGEN_NOISE_SEEDS="$noise_seeds" build-test/e2e_tests --gtest_filter='Noise.*' \
    >>"$scratch/noise.log" 2>&1; then
    passed=$((passed + 1))
    echo "== noise run passed: $(tail -n 1 "$scratch/noise.log")"
  else
    failed=$((failed + 1))
    echo "---- failed: noise run; its log ends:"
    tail -n 40 "$scratch/noise.log"
    echo "---- end of noise run"
  fi
fi

echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
