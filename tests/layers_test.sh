#!/bin/sh
# Layers point one way. A file in src/ includes files of its own folder or of
# the folders below it, never above; main.cpp, at the top, may include any.
# Only src/platform includes the host's own headers (POSIX, curses).
# Usage: layers_test.sh SRC_DIR. Prints each wrong include; fails if any.
set -eu
src=$1

# Top first; the README's layout table lists them in this order.
layers="program phases dialogue generator platform"

rank() {
  i=0
  for layer in $layers; do
    [ "$layer" = "$1" ] && { echo $i; return; }
    i=$((i + 1))
  done
  echo none
}

check() {
  for path in "$src"/*/; do
    folder=$(basename "$path")
    own=$(rank "$folder")
    if [ "$own" = none ]; then
      echo "src/$folder: a folder the layer list does not name"
      continue
    fi
    for file in "$path"*; do
      name="src/$folder/$(basename "$file")"
      grep -n '^#include "[^"/]*/' "$file" | while IFS= read -r line; do
        included=$(echo "$line" | sed 's/^[0-9]*:#include "\([^"/]*\)\/.*/\1/')
        theirs=$(rank "$included")
        if [ "$theirs" = none ] || [ "$theirs" -lt "$own" ]; then
          echo "$name:${line%%:*}: includes a file of $included/, above $folder/"
        fi
      done
      if [ "$folder" != platform ]; then
        grep -nE '^#include <(unistd|fcntl|termios|signal|curses|ncurses|term)\.h>|^#include <sys/' \
          "$file" | sed "s|^|$name:|; s|\$|: host headers belong in src/platform|"
      fi
    done
  done
}

problems=$(check)
if [ -n "$problems" ]; then
  echo "$problems"
  exit 1
fi
echo "layers: $layers; every include points down"
