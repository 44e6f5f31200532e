#!/bin/sh
# The package step: the Debian packages that the given make targets need are
# installed, once, quietly (as root), or the one line that installs them is
# printed (otherwise, exit 1). NO_APT=1 skips the step, for machines whose
# dpkg does not know what is installed.
# Usage: scripts/deps.sh [target ...]   (no target: run; besides the make
#        targets, tmux-whole-run and fresh-machine-check for those scripts)
set -eu

[ "${NO_APT:-}" = 1 ] && exit 0

BUILD="make cmake g++ pkg-config libncurses-dev"
# e2fsprogs: mkfs.ext4, for the full-disk test on an ext4 image.
# btrfs-progs: mkfs.btrfs, for the full-disk test on a btrfs image.
# libbenchmark-dev: the benchmarks are built (not run) with the tests, so a
# change that breaks one shows at once.
TESTS="libgtest-dev libvterm-dev locales groff-base e2fsprogs btrfs-progs libbenchmark-dev"
FUZZ="clang libclang-rt-14-dev"
# The web page's compiler (it brings Node.js too, which runs its optimiser).
WEB="make cmake emscripten"
# The browser step: headless Chromium, and npm for the test's pinned
# puppeteer-core (the test serves the page itself, with Node.js). npm only
# where there is none: a Node.js from outside Debian brings its own, which
# Debian's npm would conflict with.
WEBTEST="chromium$(command -v npm >/dev/null 2>&1 || echo ' npm')"
# The Windows edition's cross compiler, and groff for its manual as text.
WINDOWS="make cmake g++-mingw-w64-x86-64 groff-base"
# Its tests: Wine runs it, tmux holds its dialogues beside the Linux edition's.
WINDOWSTEST="$WINDOWS wine wine64 tmux"

wanted=""
[ $# -gt 0 ] || set -- run
for target in "$@"; do
  case "$target" in
    test) wanted="$wanted $BUILD $TESTS $FUZZ $WEB $WEBTEST $WINDOWSTEST" ;;
    unit-e2e | sanitize | screens) wanted="$wanted $BUILD $TESTS" ;;
    fuzz) wanted="$wanted $BUILD $TESTS $FUZZ" ;;
    bench) wanted="$wanted $BUILD libbenchmark-dev" ;;
    web) wanted="$wanted $WEB" ;;
    web-test) wanted="$wanted $BUILD $WEB $WEBTEST" ;;
    web-packages | web-screens) wanted="$wanted $WEB $WEBTEST" ;;
    web-bench) wanted="$wanted $BUILD $WEB $WEBTEST tmux time" ;;
    windows) wanted="$wanted $WINDOWS" ;;
    windows-test | windows-bench) wanted="$wanted $BUILD $WINDOWSTEST" ;;
    format) wanted="$wanted git clang-format" ;;
    deb) wanted="$wanted $BUILD dpkg-dev file" ;;
    clean) wanted="$wanted make" ;;
    # Not make targets: the scripts of the same names.
    tmux-whole-run) wanted="$wanted tmux time" ;;
    fresh-machine-check) wanted="$wanted debootstrap lintian" ;;
    *) wanted="$wanted $BUILD" ;;
  esac
done

missing=""
for p in $wanted; do
  case " $missing " in *" $p "*) continue ;; esac
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [ "$status" = "install ok installed" ] || missing="$missing $p"
done
missing=${missing# }
[ -n "$missing" ] || exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "Missing Debian packages; install them as root with:" >&2
  if command -v sudo >/dev/null 2>&1; then
    echo "  sudo sh -c 'apt-get update && apt-get install -y --no-install-recommends $missing'" >&2
  else
    echo "  su -c 'apt-get update && apt-get install -y --no-install-recommends $missing'" >&2
  fi
  echo "(or set NO_APT=1 if they are there but dpkg does not know it)" >&2
  exit 1
fi

echo "Installing Debian packages (this takes a while): $missing"
export DEBIAN_FRONTEND=noninteractive
log=$(mktemp)
# shellcheck disable=SC2086  # one word per package
if ! { apt-get update -q && apt-get install -y -q --no-install-recommends \
  -o Dpkg::Use-Pty=0 -o APT::Color=0 $missing; } >"$log" 2>&1; then
  tail -n 30 "$log" >&2
  rm -f "$log"
  echo "Installing the packages failed (the whole log ended as above)." >&2
  exit 1
fi
rm -f "$log"
echo "Installed."
