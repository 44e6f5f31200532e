#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time
# over its kept corpus (new inputs go to a scratch folder, not the repo).
# Usage: scripts/fuzz.sh [seconds per target]   (default 10)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-10}"

CC=clang CXX=clang++ cmake -S . -B build-fuzz -DTABLAGEN_FUZZ=ON >/dev/null
targets=()
for src in fuzz/*_fuzz.cpp; do
  [ -e "$src" ] || continue
  targets+=("$(basename "$src" .cpp)")
done
[ ${#targets[@]} -gt 0 ] || { echo "no fuzz targets"; exit 0; }
cmake --build build-fuzz -j "$(nproc)" --target "${targets[@]}"

passed=0
failed=0
for t in "${targets[@]}"; do
  corpus="fuzz/corpus/${t%_fuzz}"
  mkdir -p "$corpus"
  scratch=$(mktemp -d)
  log=$(mktemp)
  echo "== $t for ${seconds}s over $corpus"
  if (cd "$scratch" && "$OLDPWD/build-fuzz/$t" -max_total_time="$seconds" -print_final_stats=1 \
        "$scratch" "$OLDPWD/$corpus" 2>"$log"); then
    passed=$((passed + 1))
    tail -n 3 "$log"
  else
    failed=$((failed + 1))
    tail -n 40 "$log"
  fi
  rm -rf "$scratch" "$log"
done
echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
