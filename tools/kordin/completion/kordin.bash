# bash completion for kordin: the commands, each command's options (read from its own --help,
# so they follow the tool), the values of --format and --encoding, and file names (tables for
# the first argument, indexes after --index).
_kordin() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}
  local tool=${COMP_WORDS[0]}
  if [[ $COMP_CWORD -eq 1 ]]; then
    local commands
    commands=$("$tool" --help 2>/dev/null | sed -n 's/^  \([a-z][a-z-]*\) .*/\1/p')
    COMPREPLY=($(compgen -W "$commands --help --version" -- "$cur"))
    return
  fi
  local command=${COMP_WORDS[1]}
  case $prev in
    --format) COMPREPLY=($(compgen -W "table csv tsv json jsonl" -- "$cur")); return ;;
    --encoding)
      COMPREPLY=($(compgen -W "437 620 737 850 852 857 860 861 863 865 866 874 1250 1251 1252 1253 1254 1255 1256 1257 1258 utf-8" -- "$cur"))
      return ;;
    --index) compopt -o filenames 2>/dev/null; COMPREPLY=($(compgen -f -X '!*.[nN][tT][xX]' -- "$cur") $(compgen -d -- "$cur")); return ;;
  esac
  if [[ $cur == --* ]]; then
    local options
    options=$("$tool" "$command" --help 2>/dev/null | sed -n 's/^  \(--[a-z][a-z-]*\).*/\1/p')
    COMPREPLY=($(compgen -W "$options --help" -- "$cur"))
    return
  fi
  compopt -o filenames 2>/dev/null
  if [[ $COMP_CWORD -eq 2 ]]; then
    COMPREPLY=($(compgen -f -X '!*.[dD][bB][fF]' -- "$cur") $(compgen -d -- "$cur"))
  else
    COMPREPLY=($(compgen -f -- "$cur"))
  fi
}
complete -F _kordin kordin
