#!/usr/bin/env bash
# The Windows edition under Wine (make windows-test), against the Linux
# edition (build/tablagen):
#   - the unit tests that need no POSIX, cross-built (build-windows/unit_tests.exe);
#   - whole dialogues, each run by both editions side by side in tmux panes
#     of exactly 80 x 25 with the same keys, every screen compared cell by
#     cell (characters and attributes, from `tmux capture-pane -e -p -N`),
#     then the exit codes and the files the runs left;
#   - scripted runs and gradings (tests/windows/scripted_runs.txt), made by
#     both: the same files, reports, verdicts and exit codes.
# Wine runs with a prefix of its own in a temporary folder, WINEDEBUG=-all
# and LANG=C.UTF-8, and its server is ended at the end. Prints a line per
# check, each failure between "---- failed: NAME" and "---- end of NAME",
# "skipped NAME: reason" for a check the machine cannot make, and at the end
# "windows-test: N passed, N failed, N skipped".
# Usage: scripts/windows_test.sh [CHECK...]   (default: all of them; CHECK is
#        units, scripted or the name of a dialogue)
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
windows=$root/build-windows/tablagen.exe
units=$root/build-windows/unit_tests.exe
linux=$root/build/tablagen
cells=$root/tests/windows/screen_cells.pl
for file in "$windows" "$units" "$linux"; do
  [ -e "$file" ] || { echo "windows-test: $file is missing (make windows-test builds it)" >&2; exit 1; }
done

work=$(mktemp -d)
export WINEPREFIX=$work/prefix WINEDEBUG=-all LANG=C.UTF-8 WINEDLLOVERRIDES="mscoree,mshtml="
tmux_server="tablagen-windows-$$"
tmux() { command tmux -L "$tmux_server" -f /dev/null "$@"; }
finish() {
  tmux kill-server 2>/dev/null
  wineserver -k 2>/dev/null
  rm -rf "$work"
}
trap finish EXIT

passed=0
failed=0
skipped=0
wanted=" ${*:-all} "
want() { [ "$wanted" = " all " ] || [[ "$wanted" == *" $1 "* ]]; }
pass() {
  passed=$((passed + 1))
  echo "passed $1"
}
# fail NAME FILE: the failure's details are in FILE.
fail() {
  failed=$((failed + 1))
  echo "---- failed: $1"
  cat "$2"
  echo "---- end of $1"
}
skip() {
  skipped=$((skipped + 1))
  echo "skipped $1: $2"
}

start=$(date +%s)
wineboot -i >/dev/null 2>&1 || { echo "windows-test: wineboot could not make a prefix" >&2; exit 1; }
echo "windows-test: a Wine prefix in $(($(date +%s) - start)) s"
# A server kept up for the whole run (in place of the one wineboot started):
# later starts take a twentieth of a second.
wineserver -k
wineserver -w
wineserver -p

# ---- The unit tests ----

if want units; then
  report=$work/units.txt
  (cd "$work" && wine "$units") >"$report" 2>&1
  status=$?
  # Each failing test's output, from its RUN line to its FAILED line.
  awk '
    /^\[ RUN      \] / { name = $4; out = "" }
    { out = out $0 "\n" }
    /^\[       OK \] / { ok++ }
    /^\[  FAILED  \] .*\(/ { bad++; printf "---- failed: %s\n%s---- end of %s\n", name, out, name }
    END { printf "units: %d passed, %d failed\n", ok, bad }
  ' "$report" >"$work/units.summary"
  counts=$(tail -n 1 "$work/units.summary")
  ok=${counts#units: }
  ok=${ok%% *}
  bad=${counts% failed}
  bad=${bad##* }
  sed '$d' "$work/units.summary"
  passed=$((passed + ok))
  failed=$((failed + bad))
  if [ "$status" -ne 0 ] && [ "$bad" -eq 0 ]; then
    tail -n 30 "$report" >"$work/units.tail"
    fail "units: unit_tests.exe (exit $status)" "$work/units.tail"
  fi
  echo "units: $ok passed, $bad failed under Wine"
fi

# ---- Scripted runs ----

# compare_runs NAME: the two folders of a check, their files and outputs.
compare_runs() {
  local folder=$work/$1 out=$work/$1.details
  : >"$out"
  diff -r "$folder/linux" "$folder/windows" >>"$out" 2>&1 || echo "the files differ" >>"$out"
  for stream in out err code; do
    cmp -s "$folder/linux.$stream" "$folder/windows.$stream" || {
      echo "standard $stream differs (< Linux, > Windows):"
      diff "$folder/linux.$stream" "$folder/windows.$stream" | head -n 20
    } >>"$out"
  done
  if [ -s "$out" ]; then fail "$2 $1" "$out"; else pass "$2 $1"; fi
}

# grade_outputs FOLDER ARGS...: in FOLDER, which holds alap.dat and kereso.dat,
# the two outputs a --grade row grades, made from the Linux edition's answers
# of those files (read with the --encoding of ARGS, the row's arguments after
# its three files): megoldas.txt, each query key with its count as a solution
# prints them, and hibas.txt, the same with the count of the first key that
# has a letter beyond ASCII one too many (the verdict names that key).
grade_outputs() {
  local folder=$1
  shift
  (cd "$folder" && "$linux" --answers-of alap.dat kereso.dat "$@" </dev/null 2>/dev/null |
    tail -n +2 | cut -f 1,2 >megoldas.txt &&
    LC_ALL=C awk -F '\t' 'BEGIN { OFS = "\t" }
      !done && $1 ~ /[^\001-\177]/ { $2 = $2 + 1; done = 1 } { print }' megoldas.txt >hibas.txt)
}

if want scripted; then
  previous=""
  while IFS= read -r line; do
    case "$line" in '#'* | '') continue ;; esac
    name=${line%%:*}
    args=()
    eval "args=(${line#*: })"
    grading=0
    [ "${args[0]}" = --grade ] && grading=1
    if [ "$grading" -eq 0 ] && [ -n "$previous" ]; then rm -rf "${work:?}/$previous"; fi
    for edition in linux windows; do
      if [ "$grading" -eq 1 ]; then
        # In a copy of the files the run before made.
        mkdir -p "$work/$name"
        cp -R "$work/$previous/linux" "$work/$name/$edition"
        grade_outputs "$work/$name/$edition" "${args[@]:4}"
      else
        mkdir -p "$work/$name/$edition"
      fi
      if [ "$edition" = linux ]; then program=("$linux"); else program=(wine "$windows"); fi
      (cd "$work/$name/$edition" && "${program[@]}" "${args[@]}" </dev/null \
        >"../$edition.out" 2>"../$edition.err"; echo $? >"../$edition.code")
    done
    if [ "$grading" -eq 1 ]; then
      # The verdict itself: a row named ...-passed passes, ...-differs differs.
      case "$name" in *-passed) expected=0 ;; *-differs) expected=1 ;; *) expected="" ;; esac
      if [ -n "$expected" ] && [ "$(cat "$work/$name/linux.code")" != "$expected" ]; then
        { echo "the Linux edition's exit code is $(cat "$work/$name/linux.code"), not $expected:"
          cat "$work/$name/linux.out" "$work/$name/linux.err"; } >"$work/$name.verdict"
        fail "grade $name" "$work/$name.verdict"
        rm -rf "${work:?}/$name"
        continue
      fi
      compare_runs "$name" grade
      rm -rf "${work:?}/$name"
      continue
    fi
    compare_runs "$name" scripted
    # The answers of the files the run made, from both.
    if [ -f "$work/$name/linux/alap.dat" ] && [ -f "$work/$name/linux/kereso.dat" ]; then
      for edition in linux windows; do
        if [ "$edition" = linux ]; then program=("$linux"); else program=(wine "$windows"); fi
        mkdir -p "$work/$name-answers/$edition"
        (cd "$work/$name/linux" && "${program[@]}" --answers-of alap.dat kereso.dat </dev/null \
          >"../../$name-answers/$edition.out" 2>"../../$name-answers/$edition.err"
          echo $? >"../../$name-answers/$edition.code")
      done
      compare_runs "$name-answers" "answers of"
    fi
    rm -rf "${work:?}/$name-answers"
    previous=$name
  done <"$root/tests/windows/scripted_runs.txt"
  [ -z "$previous" ] || rm -rf "${work:?}/$previous"
fi

if want refused-device-name; then
  # Names only Windows refuses: a device's, in any letter case and with an
  # extension, and one with a character Windows does not take. The run
  # refuses them before anything is made, as the Linux edition refuses a
  # name it cannot create.
  out=$work/refused-device-name.details
  : >"$out"
  for name in nul CON.x 'a<b'; do
    mkdir -p "$work/refused-device-name"
    (cd "$work/refused-device-name" && wine "$windows" --base "$name" --elements 10 \
      --queries kereso --query-count 10 </dev/null >/dev/null 2>"../refused.err"
      echo $? >"../refused.code")
    [ "$(cat "$work/refused.code")" = 1 ] ||
      echo "$name: exit code $(cat "$work/refused.code"), not 1" >>"$out"
    grep -qxF "tablagen: $name.dat: no file can be created under this name" "$work/refused.err" ||
      { echo "$name: the message is"; cat "$work/refused.err"; } >>"$out"
    [ -z "$(ls -A "$work/refused-device-name")" ] || echo "$name: files were made" >>"$out"
  done
  if [ -s "$out" ]; then fail "scripted refused-device-name" "$out"; else pass "scripted refused-device-name"; fi
fi

if want broken-pipe; then
  # A reader of the report that goes away: the end of a broken pipe (141),
  # the data files whose phase had not begun removed.
  out=$work/broken-pipe.details
  : >"$out"
  for edition in linux windows; do
    if [ "$edition" = linux ]; then program=("$linux"); else program=(wine "$windows"); fi
    mkdir -p "$work/broken-pipe/$edition"
    (cd "$work/broken-pipe/$edition" && "${program[@]}" --base alap --elements 200000 \
      --queries kereso --query-count 10 </dev/null 2>/dev/null | head -c 100 >/dev/null
      echo "${PIPESTATUS[0]}" >"../$edition.code")
    [ "$(cat "$work/broken-pipe/$edition.code")" = 141 ] ||
      echo "$edition: exit code $(cat "$work/broken-pipe/$edition.code"), not 141" >>"$out"
  done
  diff <(ls -A "$work/broken-pipe/linux") <(ls -A "$work/broken-pipe/windows") >>"$out" 2>&1 ||
    echo "the runs left other files" >>"$out"
  if [ -s "$out" ]; then fail "scripted broken-pipe" "$out"; else pass "scripted broken-pipe"; fi
fi

# ---- Dialogues side by side ----
# A dialogue runs the Linux edition in pane "linux" and the Windows edition
# in pane "windows", each in a folder of its own; its steps are the functions
# below, and the first step that fails ends it.

dialogue_name=""
dialogue_failed=0
details=""

# begin NAME [COMMAND]: starts both editions in fresh folders, after COMMAND
# has run in each (to put files there). Each runs through a script of its
# own: that script's first lines (the variables setup_linux, setup_windows),
# then the program (run_linux, run_windows), then a copy of the folder's
# files to EDITION.files beside it and the exit code to EDITION.status.
# The programs as a dialogue runs them; end puts these back after a
# dialogue that set its own (they are read through ${!run} in begin).
plain_runs() {
  # shellcheck disable=SC2034
  run_linux="'$linux'" run_windows="wine '$windows'"
}
plain_runs
setup=""
begin() {
  dialogue_name=$1
  dialogue_failed=0
  details=$work/$1.details
  : >"$details"
  tmux kill-server 2>/dev/null
  for edition in linux windows; do
    local folder=$work/$1/$edition
    mkdir -p "$folder"
    (cd "$folder" && eval "${2:-:}")
    local run=run_$edition
    # Cleared first: Wine's console starts at the top whatever the pane holds.
    # The shells outlive a Ctrl-C, which goes to the program.
    cat >"$work/$1/$edition.sh" <<SCRIPT
trap : INT
clear
cd '$folder' || exit 1
$setup
${!run}
code=\$?
mkdir '$folder.files' && cp -a . '$folder.files'
echo \$code >'$folder.status'
SCRIPT
    tmux new-session -d -s "$edition" -x "${columns:-80}" -y "${rows:-25}" \
      "trap : INT; ${wrap:-} sh '$work/$1/$edition.sh'; sleep 600"
  done
}

# The cells of a pane, with the maps given for the Windows edition. The
# console cannot blink, and Wine draws its light grey on black in the
# terminal's default colours: both are read so in both panes.
cells_of() {
  local as=(--no-blink --default 7/0 --width "${columns:-80}")
  if [ "${layout:-no}" = yes ]; then as+=(--layout); fi
  if [ "$1" = windows ]; then as+=("${maps[@]}"); fi
  tmux capture-pane -e -p -N -t "$1" | perl "$cells" "${as[@]}"
}
maps=()

# screen TEXT: waits until both panes show TEXT and their cells agree
# (at most 20 s: Wine's first start in a prefix is slow).
screen() {
  [ "$dialogue_failed" -eq 0 ] || return 0
  local deadline=$(($(date +%s) + 20))
  while :; do
    cells_of linux >"$work/linux.cells"
    cells_of windows >"$work/windows.cells"
    if grep -qF -- "$1" "$work/linux.cells" && grep -qF -- "$1" "$work/windows.cells" &&
      cmp -s "$work/linux.cells" "$work/windows.cells"; then
      return 0
    fi
    if [ "$(date +%s)" -ge "$deadline" ]; then
      {
        echo "the screens differ, or one does not show \"$1\" (< Linux, > Windows):"
        diff "$work/linux.cells" "$work/windows.cells" || true
        echo "Linux:"; grep "^text" "$work/linux.cells"
      } >>"$details"
      dialogue_failed=1
      return 0
    fi
    sleep 0.05
  done
}

# shows TEXT: waits until both panes show TEXT, whatever else they show.
shows() {
  [ "$dialogue_failed" -eq 0 ] || return 0
  local deadline=$(($(date +%s) + 20))
  until tmux capture-pane -p -t linux | grep -qF -- "$1" &&
    tmux capture-pane -p -t windows | grep -qF -- "$1"; do
    if [ "$(date +%s)" -ge "$deadline" ]; then
      { echo "the panes do not both show \"$1\":"; for pane in linux windows; do
        tmux capture-pane -p -t "$pane"; done; } >>"$details"
      dialogue_failed=1
      return 0
    fi
    sleep 0.05
  done
}

# keys KEY...: tmux keys to both; text TEXT: literal text to both; text2
# LINUX WINDOWS: a different text to each.
keys() {
  [ "$dialogue_failed" -eq 0 ] || return 0
  tmux send-keys -t linux "$@"
  tmux send-keys -t windows "$@"
}
text() { keys -l "$1"; }
text2() {
  [ "$dialogue_failed" -eq 0 ] || return 0
  tmux send-keys -t linux -l "$1"
  tmux send-keys -t windows -l "$2"
}

# end CODE: waits for both to end with CODE, compares their last screens,
# where the cursor is and the files they left (files=no: not the files).
end() {
  local code=$1 folder=$work/$dialogue_name
  if [ "$dialogue_failed" -eq 0 ]; then
    local deadline=$(($(date +%s) + 60))
    until [ -s "$folder/linux.status" ] && [ -s "$folder/windows.status" ]; do
      if [ "$(date +%s)" -ge "$deadline" ]; then
        echo "a run did not end within 60 s; the screens:" >>"$details"
        for pane in linux windows; do tmux capture-pane -p -t "$pane"; done >>"$details"
        dialogue_failed=1
        break
      fi
      sleep 0.05
    done
  fi
  if [ "$dialogue_failed" -eq 0 ]; then
    for edition in linux windows; do
      local status
      status=$(cat "$folder/$edition.status")
      [ "$status" = "$code" ] || { echo "$edition: exit code $status, not $code" >>"$details"; dialogue_failed=1; }
    done
    [ "${screens:-yes}" = yes ] && screen ""
    local cursors
    cursors=$(for pane in linux windows; do tmux display -p -t "$pane" '#{cursor_x},#{cursor_y}'; done | sort -u | wc -l)
    if [ "${screens:-yes}" = yes ] && [ "$cursors" != 1 ]; then
      echo "the cursor is not in the same place after the run" >>"$details"
      dialogue_failed=1
    fi
    if [ "${files:-yes}" = yes ] && ! diff -r "$folder/linux.files" "$folder/windows.files" >>"$details" 2>&1; then
      echo "the files differ" >>"$details"
      dialogue_failed=1
    fi
    if [ "${files:-yes}" = names ] &&
      ! diff <(ls -A "$folder/linux.files") <(ls -A "$folder/windows.files") >>"$details" 2>&1; then
      echo "the runs left other files" >>"$details"
      dialogue_failed=1
    fi
  fi
  tmux kill-server 2>/dev/null
  maps=()
  layout=no
  files=yes
  screens=yes
  setup=""
  wrap=""
  plain_runs
  if [ "$dialogue_failed" -eq 0 ]; then pass "dialogue $dialogue_name"; else fail "dialogue $dialogue_name" "$details"; fi
}

# The introduction, the base file's name alap, up to the count prompt.
to_the_count() {
  screen "TElem"
  keys Space
  screen "Adat file neve"
  text alap
  keys Enter
  screen "Elemszám:"
}

# The answers of a whole run with the fixed start as far as the merge
# question, each screen compared; then "I" and the merged file's name.
whole_run_to_the_merge() {
  to_the_count
  text 12
  keys Enter
  screen "(I/.)"
  text n
  screen "Bukovszky Zsuzsanna"  # the 12th element of the fixed start
  keys Space
  screen "Van-e kulcsism"
  keys Space
  screen "Adat file neve"
  text kereso
  keys Enter
  screen "Lekérdezés-szám:"
  text 5
  keys Enter
  screen "Lekérdezés-szám:"
  keys Space
  screen "Egyesítsük"
}
whole_run() {
  whole_run_to_the_merge
  text I
  screen "Adat file neve"
  text egyben
  keys Enter
}

if want fixed-start; then
  begin fixed-start
  whole_run
  end 0
fi

if want refused-names; then
  # alap.dat exists: refused in both; then ALAP, another letter case, only
  # on Windows, beside a Linux run that types the existing name again; then
  # the device name nul beside a name in a folder that does not exist.
  begin refused-names "printf 'x\r\n' >alap.dat"
  screen "TElem"
  keys Space
  screen "Adat file neve"
  text alap
  keys Enter
  screen "Ilyen file már van."
  maps=(--map ALAP=alap)
  text2 alap ALAP
  keys Enter
  screen "Ilyen file már van."
  maps=(--map ALAP=alap --map nul=a/b)
  text2 a/b nul
  keys Enter
  screen "Hibás file-név."
  maps=(--map ALAP=alap --map nul=a/b --map COM1.x=cc/d.x)
  text2 cc/d.x COM1.x
  keys Enter
  screen "Hibás file-név."
  text uj
  keys Enter
  screen "Elemszám:"
  keys C-c
  end 255
fi

if want extended-keys; then
  # Keys that arrive as key records: at the merge question PgUp, whose scan
  # code 73 is the code of "I", asks again and then answers yes; Home and End
  # (as tmux sends them in the VT100 form) are keys of the line editor that
  # it ignores.
  begin extended-keys
  whole_run_to_the_merge
  keys PPage
  screen "Adat file neve (*.dat):"
  text egy
  keys -l $'\e[H'
  keys -l $'\e[F'
  keys F5 Left
  text ben
  keys Enter
  end 0
fi

if want not-a-number; then
  begin not-a-number
  to_the_count
  text 12abc
  keys Enter
  end 106
fi

if want break-at-a-prompt; then
  begin break-at-a-prompt
  to_the_count
  text 3
  keys C-c
  end 255
fi

if want small-window; then
  # A window of 60 x 20: a screen of 20 rows, of which 60 columns show.
  columns=60 rows=20
  begin small-window
  whole_run
  end 0
  unset columns rows
fi

if want fully-random; then
  # Seeded from the clock: the data differ, the layout does not.
  begin fully-random
  to_the_count
  text 30
  keys Enter
  screen "(I/.)"
  layout=yes
  text I
  screen "    30"
  keys C-c
  files=no
  end 255
fi

if want given-back; then
  # The console as a run finds it (code page 437, line input and echo, a
  # large cursor) and as it leaves it, looked at in the same console by a
  # probe before and after the Windows edition's run.
  probe=$(winepath -w "$root/build-windows/console_probe.exe")
  windows_program=$(winepath -w "$windows")
  run_windows="wine cmd /c '$probe set before.txt & $windows_program & $probe after.txt'"
  begin given-back
  whole_run
  files=no
  end 0
  found=$work/given-back/windows.files
  if ! cmp -s "$found/before.txt" "$found/after.txt"; then
    { echo "the console before and after the run:"; diff "$found/before.txt" "$found/after.txt"; } \
      >"$work/given-back.console" 2>&1
    fail "console given back" "$work/given-back.console"
  else
    pass "console given back"
  fi
fi

if want scripted-break; then
  # Ctrl-C in a scripted run's base data step: 130, the base file kept as
  # far as it was written, the query file (its step not begun) removed.
  long="--base alap --elements 100000000 --queries kereso --query-count 10 --quiet"
  # shellcheck disable=SC2034  # read through ${!run} in begin
  run_linux="'$linux' $long" run_windows="wine '$windows' $long"
  begin scripted-break
  shows "base data:"
  keys C-c
  screens=no
  files=names
  end 130
fi

if want scripted-on-console; then
  # A scripted run's report and a refusal's message on the console itself,
  # in code page 437 (the probe sets it): the accented letters as the Linux
  # edition shows them.
  short="--base alap --elements 12 --queries kereso --query-count 5"
  probe=$(winepath -w "$root/build-windows/console_probe.exe")
  windows_program=$(winepath -w "$windows")
  # shellcheck disable=SC2034  # read through ${!run} in begin
  run_linux="'$linux' $short; '$linux' $short" run_windows="wine cmd /c '$probe set ..\\console.txt & $windows_program $short & $windows_program $short'"
  begin scripted-on-console
  end 1
fi

if want full-disk; then
  # Each edition on a tmpfs of 256 KiB of its own, in a mount namespace of
  # its own: the base file fills it.
  if ! unshare --mount --propagation private true 2>/dev/null; then
    skip "dialogue full-disk" "no mount namespace can be made here (unshare --mount)"
  else
    # Wine's server opens the files: the one in the namespace must be the
    # server, so the one kept up outside is ended first.
    wineserver -k
    wineserver -w
    wrap="unshare --mount --propagation private"
    # shellcheck disable=SC2016  # $PWD is the script's, in the namespace
    setup='mount -t tmpfs -o size=256k tablagen-full . && cd "$PWD" || exit 1'
    begin full-disk
    to_the_count
    text 8000
    keys Enter
    screen "(I/.)"
    text n
    end 101
    wineserver -k
    wineserver -p
  fi
fi

echo "windows-test: $passed passed, $failed failed, $skipped skipped"
[ "$failed" -eq 0 ]
