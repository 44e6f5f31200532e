# Checks for the tests of the scripts, sourced by them: a scratch folder
# $work (removed at exit), checks of a file's lines that count their
# failures, and the end that shows what was checked when any failed.

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
errors=0
fail() {
  echo "FAIL: $*"
  errors=$((errors + 1))
}
# expect FILE TEXT: a line of FILE is exactly TEXT.
expect() { grep -qxF -- "$2" "$1" || fail "no line '$2' in $(basename "$1")"; }
# expect_match FILE REGEX: some line of FILE matches REGEX.
expect_match() { grep -qE -- "$2" "$1" || fail "no line matching '$2' in $(basename "$1")"; }
# absent FILE TEXT: no line of FILE holds TEXT.
absent() { ! grep -qF -- "$2" "$1" || fail "'$2' shown in $(basename "$1")"; }
# finish WHAT FILE...: exit 1 showing each FILE when a check failed.
finish() {
  what=$1
  shift
  if [ $errors -ne 0 ]; then
    for f in "$@"; do
      echo "---- $(basename "$f"):"
      cat "$f"
    done
    exit 1
  fi
  echo "$what: all checks held"
}
