#!/bin/sh
# `make install` then `make uninstall` under temporary prefixes: after the
# uninstall each prefix holds exactly what it held before, folders that were
# there (empty or shared) included, and a folder the install made stays only
# while it holds a file of someone else's. The uninstall runs from a copy of
# the Makefile and its script with no build folder beside them, as after
# `make clean`.
# Usage: tests/scripts/install_test.sh SOURCE BUILD
set -u
source=$1
build=$2
. "$(dirname "$0")/checks.sh"

# What a folder holds: every path with its type, and a file's size.
listing() { (cd "$1" && find . -type f -printf '%p f %s\n' -o -printf '%p %y\n' | LC_ALL=C sort); }
installs() { sh "$source/scripts/install.sh" install "$build" "$1" >>"$work/log" 2>&1; }
# `make uninstall` where there is no build folder.
checkout=$work/checkout
mkdir -p "$checkout/scripts"
cp "$source/Makefile" "$checkout/"
cp "$source/scripts/install.sh" "$checkout/scripts/"
uninstalls() {
  env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL make -s -C "$checkout" uninstall PREFIX="$1" \
    >>"$work/log" 2>&1
}
installed="bin/tablagen share/man/man1/tablagen.1.gz share/bash-completion/completions/tablagen
  share/doc/tablagen/copyright share/doc/tablagen/changelog.gz"

# A prefix in use: a shared bin/ with another program, an empty man1/ and
# another package's documentation. Installed twice, then uninstalled.
used=$work/used
mkdir -p "$used/bin" "$used/share/man/man1" "$used/share/doc/other"
echo other >"$used/bin/other"
echo notes >"$used/share/doc/other/README"
listing "$used" >"$work/used-before"
installs "$used" || fail "make install into a prefix in use"
installs "$used" || fail "make install again"
for f in $installed; do [ -f "$used/$f" ] || fail "make install left out $f"; done
[ -x "$used/bin/tablagen" ] || fail "bin/tablagen is not a program"
uninstalls "$used" || fail "make uninstall of the prefix in use"
listing "$used" >"$work/used-after"
cmp -s "$work/used-before" "$work/used-after" ||
  fail "the prefix in use changed: $(diff "$work/used-before" "$work/used-after" | tr '\n' ' ')"

# A prefix the install makes, where another program puts its completion
# meanwhile: that file and the folders that lead to it stay, nothing else.
made=$work/made
installs "$made" || fail "make install into a new prefix"
echo 'complete -F _other other' >"$made/share/bash-completion/completions/other"
uninstalls "$made" || fail "make uninstall of the new prefix"
listing "$made" >"$work/made-after"
cat >"$work/made-expected" <<'EOF'
. d
./share d
./share/bash-completion d
./share/bash-completion/completions d
./share/bash-completion/completions/other f 25
EOF
cmp -s "$work/made-expected" "$work/made-after" ||
  fail "the new prefix keeps: $(tr '\n' ' ' <"$work/made-after")"
expect "$work/log" "-- Kept: $made/share/bash-completion/completions/ (not empty)"

# Nothing left to uninstall: a message, exit 1, nothing touched.
rm "$made/share/bash-completion/completions/other"
listing "$made" >"$work/made-before"
code=0
uninstalls "$made" || code=$?
[ $code -ne 0 ] || fail "a second make uninstall succeeded"
expect_match "$work/log" "^tablagen: nothing to uninstall: .*installed-files is not there"
listing "$made" | cmp -s "$work/made-before" - || fail "a second make uninstall changed the prefix"

finish "make install and make uninstall" "$work/log"
