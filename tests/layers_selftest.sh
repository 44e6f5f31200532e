#!/bin/sh
# The layers test itself: the tree as it is passes, and each wrong include
# below, put into a copy of the tree, fails it with a line naming the file.
# Usage: layers_selftest.sh SRC_DIR
set -eu
here=$(dirname "$0")
src=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

sh "$here/layers_test.sh" "$src" >/dev/null || { echo "the tree as it is fails"; exit 1; }

failed=0
# file to add to|include it gets (a quoted name, a <host header>, or a line
# of its own)
while IFS='|' read -r file include; do
  rm -rf "$work/src"
  cp -R "$src" "$work/src"
  mkdir -p "$work/src/$(dirname "$file")"
  case "$include" in
    \<*) printf '%s\n' "$include" | sed 's/^/#include /' >>"$work/src/$file" ;;
    \#*) printf '%s\n' "$include" >>"$work/src/$file" ;;
    *) printf '#include "%s"\n' "$include" >>"$work/src/$file" ;;
  esac
  if out=$(sh "$here/layers_test.sh" "$work/src"); then
    echo "not caught: src/$file including $include"
    failed=1
  elif ! printf '%s\n' "$out" | grep -q "^src/$file:"; then
    echo "caught, but not named: src/$file including $include:"
    printf '%s\n' "$out"
    failed=1
  fi
done <<'CASES'
platform/files/text_file.cpp|platform/console/console.h
platform/text/cp852.h|platform/process/io_result.h
platform/process/io_result.cpp|dialogue/run_state.h
phases/base_data.cpp|platform/terminal/terminal.h
dialogue/prompts.cpp|platform/terminal/terminal_keys.h
generator/vocabulary.cpp|phases/listing.h
dialogue/prompts.cpp|platform/web/web_keys.h
platform/web/web_keys.cpp|platform/terminal/terminal_keys.h
platform/console/console.cpp|platform/web/web_cells.h
platform/files/deeper/extra.cpp|program/main_sequence.h
platform/files/text_file.cpp|platform/run/run.h
platform/run/stop.cpp|platform/console/console.h
program/main.cpp|<windows.h>
phases/merge.cpp|#ifdef _WIN32
dialogue/prompts.cpp|#if defined(_WIN32)
platform/files/text_file.cpp|<windows.h>
platform/terminal/terminal.cpp|<io.h>
platform/files/windows_names.cpp|<unistd.h>
platform/terminal/windows_keys.cpp|<windows.h>
CASES
[ "$failed" = 0 ] && echo "layers test: every wrong include caught"
exit "$failed"
