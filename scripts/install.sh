#!/bin/sh
# `make install` and `make uninstall`. Installing leaves, under the prefix, a
# list of what it put there: every file, and every folder that was not there
# before. Uninstalling reads only that list, so it needs no build folder (a
# `make clean` in between changes nothing): it removes the files listed, then
# each listed folder that is empty by then, deepest first. A folder that was
# there before the first install is never listed, so never removed, and one
# that holds anything else stays. Installing again over an install adds to
# its list. DESTDIR, when set, goes before the prefix, as with cmake.
# Usage: scripts/install.sh install BUILD PREFIX
#        scripts/install.sh uninstall PREFIX
set -eu

# Where the list lives, under the prefix.
record=share/tablagen/installed-files

absolute() {
  case $1 in
    /*) printf '%s\n' "$1" ;;
    *) printf '%s\n' "$PWD/$1" ;;
  esac
}

# Each folder from a file's up to the prefix's own ("."), for relative names.
parents() {
  while read -r name; do
    while :; do
      case $name in
        */*) name=${name%/*}; printf '%s\n' "$name" ;;
        *) printf '.\n'; break ;;
      esac
    done
  done
}

# A name of the list that stays inside the prefix.
plain_name() {
  case /$1/ in
    */../* | */./* | *//*) return 1 ;;
  esac
  [ -n "$1" ] && [ "${1#/}" = "$1" ]
}

# Folders deepest first, the prefix's own (".") last.
deepest_first() {
  grep -vx '\.' | awk -F/ '{ print NF "\t" $0 }' | LC_ALL=C sort -k1,1nr -k2 | cut -f2-
  printf '.\n'
}

install() {
  build=$1
  prefix=${2%/}
  prefix=$(absolute "${prefix:-/}")
  target=${DESTDIR:-}$prefix
  list=$target/$record
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT

  # The files, as an install into a scratch root gives them, and the list
  # itself tell which folders are still missing.
  DESTDIR=$work/stage cmake --install "$build" --prefix "$prefix" >/dev/null
  (cd "$work/stage$prefix" && find . ! -type d | sed 's|^\./||') >"$work/files"
  { cat "$work/files"; printf '%s\n' "$record"; } | parents | LC_ALL=C sort -u |
    while read -r folder; do
      [ -d "$target/$folder" ] || printf '%s\n' "$folder"
    done >"$work/new-folders"

  # The list first, so that an install that fails half-way is listed too;
  # an earlier install's list stays part of it.
  : >"$work/old-files"
  : >"$work/old-folders"
  if [ -f "$list" ]; then
    sed -n 's/^file //p' "$list" >"$work/old-files"
    sed -n 's/^folder //p' "$list" >"$work/old-folders"
  fi
  mkdir -p "${list%/*}"
  {
    echo "# What \`make install\` put under $prefix, for \`make uninstall\`."
    cat "$work/files" "$work/old-files" | LC_ALL=C sort -u | sed 's/^/file /'
    cat "$work/new-folders" "$work/old-folders" | LC_ALL=C sort -u | sed 's/^/folder /'
  } >"$work/list"
  mv "$work/list" "$list"
  echo "-- Installing: $list"
  cmake --install "$build" --prefix "$prefix"
}

uninstall() {
  prefix=${1%/}
  prefix=$(absolute "${prefix:-/}")
  target=${DESTDIR:-}$prefix
  list=$target/$record
  if [ ! -f "$list" ]; then
    echo "tablagen: nothing to uninstall: $list is not there (make install PREFIX=... names the prefix)" >&2
    exit 1
  fi
  sed -n 's/^file //p' "$list" | while read -r name; do
    plain_name "$name" || { echo "tablagen: $list: skipped '$name'" >&2; continue; }
    if [ -f "$target/$name" ] || [ -L "$target/$name" ]; then
      rm -f "$target/$name"
      echo "-- Removing: $target/$name"
    fi
  done
  folders=$(sed -n 's/^folder //p' "$list")
  rm -f "$list"
  echo "-- Removing: $list"
  printf '%s\n' "$folders" | deepest_first | while read -r name; do
    if [ "$name" = . ]; then
      printf '%s\n' "$folders" | grep -qx '\.' || continue
      folder=$target
    else
      plain_name "$name" || continue
      folder=$target/$name
    fi
    [ -d "$folder" ] && [ ! -L "$folder" ] || continue
    if rmdir "$folder" 2>/dev/null; then
      echo "-- Removing: $folder/"
    else
      echo "-- Kept: $folder/ (not empty)"
    fi
  done
}

case ${1:-}:$# in
  install:3) install "$2" "$3" ;;
  uninstall:2) uninstall "$2" ;;
  *)
    echo "usage: scripts/install.sh install BUILD PREFIX | uninstall PREFIX" >&2
    exit 2
    ;;
esac
