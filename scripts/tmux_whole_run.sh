#!/usr/bin/env bash
# Times whole runs in a real terminal: the program in an 80 x 25 tmux window,
# every answer typed ahead once the introduction shows, so that the time is
# the program's and the terminal's (start-up and introduction included), with
# no waiting for a person. Prints per run the wall-clock time and a digest of
# the three files it wrote.
# Its tools, tmux and GNU time, come from the package step
# (scripts/deps.sh tmux-whole-run); a run that does not start, or does not end
# within LIMIT seconds (default 600), stops the script with a message.
# Usage: scripts/tmux_whole_run.sh [program] [N] [M] [runs]
#        (default build/tablagen 655359 1000 5)
set -euo pipefail
me=$(basename "$0")
sh "$(dirname "$0")/deps.sh" tmux-whole-run
for tool in tmux /usr/bin/time; do
  command -v "$tool" >/dev/null || {
    echo "$me: $tool is missing (Debian packages tmux and time; scripts/deps.sh tmux-whole-run installs them)" >&2
    exit 1
  }
done
program=$(realpath "${1:-build/tablagen}")
[ -x "$program" ] || { echo "$me: no program at $program (make build makes build/tablagen)" >&2; exit 1; }
n="${2:-655359}"
m="${3:-1000}"
runs="${4:-5}"
limit="${LIMIT:-600}"

# Stops the script: the run's session is gone, or it took too long.
give_up() {
  echo "$me: run $run: $1" >&2
  if grep -q '[^[:space:]]' "$folder/screen.txt" 2>/dev/null; then
    echo "its last screen:" >&2
    awk '{ line[NR] = $0 } NF { last = NR } END { for (i = 1; i <= last; i++) print "  " line[i] }' \
      "$folder/screen.txt" >&2
  fi
  tmux kill-session -t "$session" 2>/dev/null || true
  rm -rf "$folder"
  exit 1
}

for ((run = 1; run <= runs; run++)); do
  folder=$(mktemp -d)
  session="tablagen-timing-$$-$run"
  # The pane stays a moment after the program, for its last screen.
  tmux new-session -d -s "$session" -x 80 -y 25 \
    "cd '$folder' && /usr/bin/time -o time.txt -f %e '$program'; echo \$? >status.txt; sleep 2"
  # Typed once the introduction is up: before the program sets its modes,
  # the terminal would turn Enter into a line feed.
  started=$SECONDS
  until tmux capture-pane -p -t "$session" 2>/dev/null >"$folder/screen.txt" &&
    grep -q "TElem" "$folder/screen.txt"; do
    tmux has-session -t "$session" 2>/dev/null || give_up "the program ended before its introduction showed"
    [ -s "$folder/status.txt" ] && give_up "the program ended with $(cat "$folder/status.txt") before its introduction showed"
    ((SECONDS - started < 30)) || give_up "no introduction after 30 s"
    sleep 0.05
  done
  # Introduction, base file and N, no clock seed; key check; queries and M;
  # merge into a third file.
  tmux send-keys -t "$session" ' ' alap Enter "$n" Enter n ' ' ' ' kereso Enter "$m" Enter ' ' I \
    egyben Enter
  while [ ! -s "$folder/status.txt" ]; do
    tmux capture-pane -p -t "$session" >"$folder/screen.txt" 2>/dev/null ||
      give_up "the tmux session ended before the program did"
    ((SECONDS - started < limit)) || give_up "not done after $limit s"
    sleep 0.1
  done
  tmux kill-session -t "$session" 2>/dev/null || true
  [ "$(cat "$folder/status.txt")" = 0 ] || give_up "the program ended with $(cat "$folder/status.txt")"
  for f in alap.dat kereso.dat egyben.dat; do
    [ -s "$folder/$f" ] || { echo "run $run: $f missing"; exit 1; }
  done
  echo "$(cat "$folder/time.txt") s  files $(cd "$folder" && cat alap.dat kereso.dat egyben.dat | md5sum | cut -c1-12)"
  rm -rf "$folder"
done
