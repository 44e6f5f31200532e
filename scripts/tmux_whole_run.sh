#!/usr/bin/env bash
# Times whole runs in a real terminal: the program in an 80 x 25 tmux window,
# every answer typed ahead once the introduction shows, so that the time is
# the program's and the terminal's (start-up and introduction included), with
# no waiting for a person. Prints per run the wall-clock time and a digest of
# the three files it wrote.
# Usage: scripts/tmux_whole_run.sh [program] [N] [M] [runs]
#        (default build/tablagen 655359 1000 5)
set -euo pipefail
program=$(realpath "${1:-build/tablagen}")
n="${2:-655359}"
m="${3:-1000}"
runs="${4:-5}"
command -v tmux >/dev/null || { echo "tmux is needed"; exit 1; }

for ((run = 1; run <= runs; run++)); do
  folder=$(mktemp -d)
  session="tablagen-timing-$$-$run"
  tmux new-session -d -s "$session" -x 80 -y 25 \
    "cd '$folder' && /usr/bin/time -o time.txt -f %e '$program'; sleep 1"
  # Typed once the introduction is up: before the program sets its modes,
  # the terminal would turn Enter into a line feed.
  until tmux capture-pane -p -t "$session" | grep -q "TElem"; do sleep 0.05; done
  # Introduction, base file and N, no clock seed; key check; queries and M;
  # merge into a third file.
  tmux send-keys -t "$session" ' ' alap Enter "$n" Enter n ' ' ' ' kereso Enter "$m" Enter ' ' I \
    egyben Enter
  while [ ! -s "$folder/time.txt" ]; do sleep 0.1; done
  tmux kill-session -t "$session" 2>/dev/null || true
  for f in alap.dat kereso.dat egyben.dat; do
    [ -s "$folder/$f" ] || { echo "run $run: $f missing"; exit 1; }
  done
  echo "$(cat "$folder/time.txt") s  files $(cd "$folder" && cat alap.dat kereso.dat egyben.dat | md5sum | cut -c1-12)"
  rm -rf "$folder"
done
