#!/bin/sh
# The front door, fit for a fresh Debian machine without make or a compiler:
# installs the packages that the given make targets need (make among them),
# then hands over to make.
# Usage: sh make.sh [target ...] [NAME=value ...]   (no target: run)
set -eu
cd "$(dirname "$0")"
targets=""
for arg in "$@"; do
  case "$arg" in
    NO_APT=*) NO_APT=${arg#NO_APT=} && export NO_APT ;;
    -* | *=*) ;;
    *) targets="$targets $arg" ;;
  esac
done
# shellcheck disable=SC2086  # one word per target
sh scripts/deps.sh $targets
exec make "$@"
