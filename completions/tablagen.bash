# bash completion for tablagen: its options, and after an option what its
# value can be. Installed as share/bash-completion/completions/tablagen.

# One line an option: its name, then one word for each value it takes:
# "file" (a file name), "number" (nothing to offer), or the values themselves
# joined by "|". The command line's tests check this list against the
# program's own option table.
_tablagen_options=(
  '-h'
  '--help'
  '--version'
  '--base file'
  '--elements number'
  '--queries file'
  '--query-count number'
  '--merged file'
  '--answers file'
  '--answers-of file file'
  '--grade file file file'
  '--seed number'
  '--clock'
  '--encoding cp852|utf-8'
  '--quiet'
)

_tablagen() {
  local cur=${COMP_WORDS[COMP_CWORD]} word entry kind i
  local -a fields values=()
  local named=
  # The words before the cursor tell which value, if any, is being typed.
  for ((i = 1; i < COMP_CWORD; i++)); do
    word=${COMP_WORDS[i]}
    # bash splits --name=value at the "=": the value follows as its own word.
    if [[ -n $named && $word == = ]]; then
      named=
      continue
    fi
    named=
    if ((${#values[@]})); then
      values=("${values[@]:1}")
      continue
    fi
    for entry in "${_tablagen_options[@]}"; do
      read -ra fields <<<"$entry"
      if [[ ${fields[0]} == "$word" ]]; then
        values=("${fields[@]:1}")
        named=1
        break
      fi
    done
  done
  [[ -n $named && $cur == = ]] && cur=

  COMPREPLY=()
  if ((${#values[@]})); then
    kind=${values[0]}
    case $kind in
      file)
        compopt -o filenames 2>/dev/null
        mapfile -t COMPREPLY < <(compgen -f -- "$cur")
        ;;
      number) ;;
      *) mapfile -t COMPREPLY < <(compgen -W "${kind//|/ }" -- "$cur") ;;
    esac
  elif [[ -z $cur || $cur == -* ]]; then
    local -a names=()
    for entry in "${_tablagen_options[@]}"; do
      names+=("${entry%% *}")
    done
    mapfile -t COMPREPLY < <(compgen -W "${names[*]}" -- "$cur")
  fi
}

complete -F _tablagen tablagen
