#!/usr/bin/env bash
# A scripted run with merge made by the Windows edition under Wine and by
# the Linux edition, taking turns, with a Wine server kept warm (a prefix of
# its own, made first and not timed; one untimed run of each first): prints
# each edition's wall-clock seconds (min / median / max) and the ratio
# Windows / Linux, the median of the runs' pairs. Every pair must write the
# same files. Goal: at most 1.5.
# Usage: bench/windows_whole_run.sh [N] [M] [runs]   (default 655359 1000 5;
#        make windows-bench)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
n=${1:-655359}
m=${2:-1000}
runs=${3:-5}
linux=$root/build/tablagen
windows=$root/build-windows/tablagen.exe
for file in "$linux" "$windows"; do
  [ -x "$file" ] || { echo "windows_whole_run: $file is missing (make windows-bench builds it)" >&2; exit 1; }
done

work=$(mktemp -d)
export WINEPREFIX=$work/prefix WINEDEBUG=-all LANG=C.UTF-8 WINEDLLOVERRIDES="mscoree,mshtml="
trap 'wineserver -k 2>/dev/null; rm -rf "$work"' EXIT
wineboot -i >/dev/null 2>&1
wineserver -k  # the one wineboot started, to start a persistent one
wineserver -w
wineserver -p

# run EDITION FOLDER: one run in an empty FOLDER; prints its seconds.
run() {
  local program=("$linux")
  [ "$1" = windows ] && program=(wine "$windows")
  rm -rf "$2"
  mkdir -p "$2"
  local start end
  start=$(date +%s.%N)
  (cd "$2" && "${program[@]}" --base alap --elements "$n" --queries kereso --query-count "$m" \
    --merged egyben --quiet </dev/null >/dev/null)
  end=$(date +%s.%N)
  echo "$end - $start" | bc -l
}

run linux "$work/linux" >/dev/null
run windows "$work/windows" >/dev/null
: >"$work/times"
for ((i = 1; i <= runs; i++)); do
  l=$(run linux "$work/linux")
  w=$(run windows "$work/windows")
  diff -r "$work/linux" "$work/windows" >/dev/null ||
    { echo "windows_whole_run: run $i: the editions wrote different files" >&2; exit 1; }
  echo "$l $w $(echo "$w / $l" | bc -l)" >>"$work/times"
done

# min / median / max of column k.
spread() {
  sort -g -k "$1" "$work/times" | awk -v k="$1" '{ v[NR] = $k } END {
    printf "%.3f / %.3f / %.3f", v[1], v[int((NR + 1) / 2)], v[NR] }'
}
echo "N = $n, M = $m, merged, $runs runs each, taking turns (seconds, min / median / max):"
echo "  Linux:          $(spread 1)"
echo "  Windows (Wine): $(spread 2)"
echo "  ratio Windows / Linux, pair by pair: $(spread 3)"
