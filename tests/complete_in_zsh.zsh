# Prints what zsh's completion system offers for each command line given
# (as typed up to the cursor), each list ended by a line "@@". Completion
# needs a terminal, so an interactive zsh runs on a pseudo-terminal and
# prints every match it adds.
# Usage: zsh -f tests/complete_in_zsh.zsh COMPLETION_FILE LINE...
# (the file's folder goes first on fpath).
zmodload zsh/zpty || exit 1
fpath_folder=${1:h}
shift

zpty session zsh -f -i
# The terminal echoes what is typed; quotes keep an echoed command from
# looking like its output.
zpty -w session "PROMPT=\$'\\nPROM''PT\\n'; fpath=(${(q)fpath_folder} \$fpath); autoload -U compinit; compinit -u -D"
# Nothing is inserted or listed: each match is printed as it is added.
zpty -w session 'comppostfuncs=(_print_only); _print_only() { compstate[insert]=""; compstate[list]=""; }'
zpty -w session 'compadd() { local -a added; builtin compadd -O added "$@"; builtin compadd "$@"; print -rl -- ${added/#/MATCH:}; }'
zpty -w session "print -r -- RE''ADY"
zpty -r session line '*READY*'

for command_line in "$@"; do
  # Typed before the line editor is back, a Ctrl-U would be taken by the
  # terminal and erase the line unseen: wait for the prompt.
  zpty -r session line '*PROMPT*'
  zpty -w -n session "$command_line"$'\t'
  zpty -w session $'\C-u print -r -- DO\'\'NE'
  while zpty -r session line; do
    [[ $line == *DONE* ]] && break
    [[ $line == *MATCH:* ]] && print -r -- ${${line##*MATCH:}//[$'\r\n']/}
  done
  print -r -- @@
done
zpty -d session
