# Prints what a bash completion offers for each command line given (as typed
# up to the cursor), each list ended by a line "@@".
# Usage: bash --norc --noprofile tests/complete_in_bash.sh COMPLETION_FILE LINE...
source "$1" || exit 1
command_name=${2%% *}
registered=$(complete -p "$command_name") || exit 1
function=${registered#*-F }
function=${function%% *}
shift

for line in "$@"; do
  read -ra COMP_WORDS <<<"$line"
  [[ $line == *" " ]] && COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_LINE=$line
  COMP_POINT=${#line}
  COMPREPLY=()
  "$function" "$command_name" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  printf '%s\n' "${COMPREPLY[@]}" @@
done
