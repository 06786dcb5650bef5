# bash completion for quorvel-check

_quorvel_check_files() {
  compopt -o filenames 2>/dev/null
  mapfile -t COMPREPLY < <(compgen -f -- "$1")
}

_quorvel_check() {
  local cur=${COMP_WORDS[COMP_CWORD]}
  local prev=${COMP_WORDS[COMP_CWORD - 1]}
  COMPREPLY=()

  local i
  for ((i = 1; i < COMP_CWORD; i++)); do
    if [[ ${COMP_WORDS[i]} == -- ]]; then
      _quorvel_check_files "$cur"
      return
    fi
  done

  case $prev in
    --format)
      mapfile -t COMPREPLY < <(compgen -W 'table tsv json junit sarif' -- "$cur")
      return
      ;;
    --color)
      mapfile -t COMPREPLY < <(compgen -W 'auto always never' -- "$cur")
      return
      ;;
    --root | --log-folder)
      compopt -o filenames 2>/dev/null
      mapfile -t COMPREPLY < <(compgen -d -- "$cur")
      return
      ;;
    --output | --config | --ca-file | --state)
      _quorvel_check_files "$cur"
      return
      ;;
    --viewer)
      mapfile -t COMPREPLY < <(compgen -c -- "$cur")
      return
      ;;
    -j | --jobs | --web-timeout | --web-jobs | --web-jobs-per-host | --limit | --rule | --exclude | \
      --exclude-path | --site-url | --report | --user-agent | --header | --accept | --max-retries | \
      --max-redirects | --cache-age | --max-page-size)
      # A number or a text of the user's own: nothing to offer.
      return
      ;;
  esac

  if [[ $cur == -* ]]; then
    mapfile -t COMPREPLY < <(compgen -W '
      --layout --no-layout --every-link --first-links --root --local --no-local
      --erase-empty-lines --keep-empty-lines --html-log --text-log --log-folder
      --limit --show-log --no-show-log --viewer --autorepair --ignore-broken
      --rule --no-settings --max-page-size -j --jobs --check-anchors --no-check-anchors
      --strict-case --no-strict-case --check-web --no-check-web --web-timeout
      --web-jobs --web-jobs-per-host --exclude --exclude-path --site-url --no-log
      --insecure --ca-file --user-agent --header --accept --max-retries
      --max-redirects --cache-age --no-cache --format --output --report --state --config
      --progress -q --quiet --color -h --help -V --version' -- "$cur")
    return
  fi
  # Pages and folders.
  _quorvel_check_files "$cur"
} &&
  complete -F _quorvel_check quorvel-check
