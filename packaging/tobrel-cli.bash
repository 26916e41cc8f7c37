# bash completion for tobrel-cli.
# The commands, their options and the words their operands take (enemies|items, yes|no,
# the table names, ...) are read from the program's own --help, so the completion
# follows the program it completes for; operands that name files complete file names,
# each kept whole when it has blanks in it.

# Prints the options of a --help text, one a line: the name, then 1 when it takes a value.
_tobrel_cli_options() {
  awk '/^Options:$/ { on = 1; next }
    on && /^  -/ {
      line = $0; sub(/^  /, "", line); sub(/  .*/, "", line)
      valued = (line ~ / /); sub(/ .*/, "", line)
      n = split(line, names, ",")
      for (i = 1; i <= n; i++) print names[i], valued
    }
    on && /^$/ { exit }' <<<"$1"
}

# Prints the forms of a command's operands, one a line, from the usage lines of its
# --help ("Usage: tobrel-cli show enemy|item ROM INDEX", "   or: ...", a long one going
# on on indented lines), without the program, the command and the options.
_tobrel_cli_operand_forms() {
  awk 'function put(form) { sub(/^[^ ]+ [^ ]+ */, "", form); gsub(/\[[^]]*\] */, "", form); print form }
    /^Usage: |^   or: / { if (form != "") put(form); form = substr($0, 8); next }
    form != "" && /^   / { sub(/^ +/, ""); form = form " " $0; next }
    form != "" { put(form); exit }' <<<"$1"
}

# The word being completed as the shell will read it: without an opening quote and
# with escaped characters ("my\ rom") unescaped.
_tobrel_cli_dequote() {
  local word=${1#[\"\']}
  sed 's/\\\(.\)/\1/g' <<<"$word"
}

# Offers the files and folders whose names start with the word, one reply each.
_tobrel_cli_files() {
  compopt -o filenames 2>/dev/null
  local file
  while IFS= read -r file; do COMPREPLY+=("$file"); done < <(compgen -f -- "$(_tobrel_cli_dequote "$1")")
}

# Offers the words of a list (blank-separated; none has a blank in it) that start with
# the word being completed.
_tobrel_cli_words() {
  local word
  while IFS= read -r word; do COMPREPLY+=("$word"); done < <(compgen -W "$1" -- "$2")
}

_tobrel_cli() {
  local cur=${COMP_WORDS[COMP_CWORD]}
  local prev=""
  ((COMP_CWORD > 1)) && prev=${COMP_WORDS[COMP_CWORD - 1]}
  local program=${COMP_WORDS[0]}
  COMPREPLY=()

  # The command, the operands before the cursor, and whether "--" ended the options.
  local command="" help="" valued=" " operands=() ended=0 i word
  for ((i = 1; i < COMP_CWORD; i++)); do
    word=${COMP_WORDS[i]}
    if ((ended)); then
      operands+=("$word")
    elif [[ $word == -- ]]; then
      ended=1
    elif [[ $word == -* ]]; then
      # An option that takes a value ("--order name") uses up the next word.
      [[ $valued == *" $word "* ]] && ((i++))
    elif [[ -z $command ]]; then
      command=$word
      help=$("$program" "$command" --help 2>/dev/null)
      valued=" $(_tobrel_cli_options "$help" | awk '$2 == 1 { printf "%s ", $1 }')"
    else
      operands+=("$word")
    fi
  done

  if [[ -z $command ]]; then
    help=$("$program" --help 2>/dev/null)
    if [[ $cur == -* ]]; then
      _tobrel_cli_words "$(_tobrel_cli_options "$help" | awk '$1 ~ /^--/ { print $1 }')" "$cur"
    else
      _tobrel_cli_words "$(awk '/^Subcommands:$/ { on = 1; next }
        on && /^  [^ ]/ { print $1 }' <<<"$help")" "$cur"
    fi
    return 0
  fi

  if ((!ended)) && [[ -n $prev && $valued == *" $prev "* ]]; then
    case $prev in
      --order) _tobrel_cli_words "name game type rom" "$cur" ;;
      *) _tobrel_cli_files "$cur" ;;
    esac
    return 0
  fi

  if ((!ended)) && [[ $cur == -* ]]; then
    _tobrel_cli_words "$(_tobrel_cli_options "$help" | awk '$1 ~ /^--/ { print $1 }')" "$cur"
    return 0
  fi

  # The word each form has at the cursor's place: choices ("yes|no") are offered,
  # placeholders of files complete file names, other placeholders offer nothing.
  local position=${#operands[@]} form words choices=() files=0
  while IFS= read -r form; do
    read -r -a words <<<"$form"
    ((position < ${#words[@]})) || continue
    # A form that starts with choices applies only when the first operand is one of them.
    if ((position > 0)) && [[ ${words[0]} == *[a-z]* ]]; then
      [[ "|${words[0]}|" == *"|${operands[0]}|"* ]] || continue
    fi
    word=${words[position]}
    if [[ $word == *[a-z]* && $word != *.* ]]; then
      IFS='|' read -r -a words <<<"$word"
      choices+=("${words[@]}")
    elif [[ $word != *=* && ! $word =~ ^(INDEX|NUMBER|N|TEXT)$ ]]; then
      files=1
    fi
  done < <(_tobrel_cli_operand_forms "$help")

  ((${#choices[@]})) && _tobrel_cli_words "${choices[*]}" "$cur"
  ((files)) && _tobrel_cli_files "$cur"
  return 0
}

complete -F _tobrel_cli tobrel-cli
