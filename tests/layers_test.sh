#!/bin/sh
# Layers point one way. A file in src/ includes files of its own layer or of
# the layers below it, never above; the platform's layers are its folders.
# Some pairs are ruled out although they point down: only the program (its
# entries) starts a console adapter (the terminal's, the web page's), so the
# phases, the dialogue and the generator never include one, and neither
# adapter includes the other. Only src/platform includes the host's own
# headers (POSIX, curses, emscripten, Windows) and asks which system it is
# built for (_WIN32); there, Windows' headers belong to the Windows files
# (*_win32.cpp), and Windows' rules written as plain code (windows_*) include
# no host header at all, so that they build and are tested everywhere.
# Every folder at any depth is checked.
# Usage: layers_test.sh SRC_DIR. Prints each wrong include; fails if any.
set -eu
src=$1

# Top first; the table of docs/layout.md lists them in this order.
layers="program phases dialogue generator platform/web platform/terminal platform/console platform/run platform/files platform/process platform/text"
# "includer:included" pairs that never occur; an includer is a layer or a
# top folder.
never="phases:platform/terminal dialogue:platform/terminal generator:platform/terminal
phases:platform/web dialogue:platform/web generator:platform/web
platform/web:platform/terminal platform/terminal:platform/web"

posix_headers="unistd|fcntl|termios|signal|poll|curses|ncurses|term|emscripten"
windows_headers="windows|io|conio|direct|process|winbase|wincon|winnt"

rank() {
  i=0
  for layer in $layers; do
    [ "$layer" = "$1" ] && { echo $i; return; }
    i=$((i + 1))
  done
  echo none
}

# The layer of a path below src/ ("platform/files/text_file.h" is
# platform/files, "phases/base_data.cpp" is phases): its longest leading
# folders that name a layer.
layer_of() {
  path=$1
  best=none
  prefix=
  rest=$path
  while :; do
    case "$rest" in */*) ;; *) break ;; esac
    part=${rest%%/*}
    rest=${rest#*/}
    prefix=${prefix:+$prefix/}$part
    [ "$(rank "$prefix")" != none ] && best=$prefix
  done
  echo "$best"
}

check() {
  find "$src" -type f \( -name '*.h' -o -name '*.cpp' \) | sort | while IFS= read -r file; do
    name=${file#"$src"/}
    case "$name" in */*) ;; *) continue ;; esac  # files directly in src/ sit above every layer
    own=$(layer_of "$name")
    if [ "$own" = none ]; then
      echo "src/$name: in a folder the layer list does not name"
      continue
    fi
    ownRank=$(rank "$own")
    grep -n '^#include "[^"]*/' "$file" | while IFS= read -r line; do
      target=$(echo "$line" | sed 's/^[0-9]*:#include "\([^"]*\)".*/\1/')
      theirs=$(layer_of "$target")
      where="src/$name:${line%%:*}"
      if [ "$theirs" = none ]; then
        echo "$where: includes $target, of no layer"
        continue
      fi
      if [ "$(rank "$theirs")" -lt "$ownRank" ]; then
        echo "$where: includes a file of $theirs/, above $own/"
      fi
      for pair in $never; do
        includer=${pair%%:*}
        if { [ "$includer" = "$own" ] || [ "$includer" = "${own%%/*}" ]; } &&
          [ "${pair#*:}" = "$theirs" ]; then
          echo "$where: $own/ never includes $theirs/"
        fi
      done
    done
    case "$own" in
      platform/*) ;;
      *)
        grep -nE "^#include <($posix_headers|$windows_headers)\.h>|^#include <(sys|emscripten)/" \
          "$file" | sed "s|^|src/$name:|; s|\$|: host headers belong in src/platform|"
        grep -nE '^[[:space:]]*#[[:space:]]*(if|ifdef|ifndef|elif).*_WIN(32|64)' "$file" |
          sed "s|^|src/$name:|; s|\$|: which system it is belongs in src/platform|"
        ;;
    esac
    case "$name" in
      platform/*_win32.cpp) ;;
      *) grep -nE "^#include <($windows_headers)\.h>" "$file" |
        sed "s|^|src/$name:|; s|\$|: Windows' headers belong in the Windows files, *_win32.cpp|" ;;
    esac
    case "$name" in
      platform/*/windows_*)
        grep -nE "^#include <($posix_headers|$windows_headers)\.h>|^#include <(sys|emscripten)/" \
          "$file" | sed "s|^|src/$name:|; s|\$|: Windows' rules as plain code include no host header|" ;;
    esac
  done
}

problems=$(check)
if [ -n "$problems" ]; then
  echo "$problems"
  exit 1
fi
echo "layers: $layers; every include points down"
