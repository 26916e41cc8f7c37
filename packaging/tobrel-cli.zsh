#compdef tobrel-cli
# zsh completion for tobrel-cli. As the bash one, it reads the commands, their options
# and the words their operands take (enemies|items, yes|no, the table names, ...) from
# the program's own --help; operands that name files complete file names.

local program=${words[1]} help command word prev cur=${words[CURRENT]}
local -a operands valued forms form choices
local ended=0 files=0 i position

# The options of a --help text, one a line: "NAME 1" when it takes a value, else "NAME 0".
_tobrel_cli_options() {
  print -r -- "$1" | awk '/^Options:$/ { on = 1; next }
    on && /^  -/ {
      line = $0; sub(/^  /, "", line); sub(/  .*/, "", line)
      valued = (line ~ / /); sub(/ .*/, "", line)
      n = split(line, names, ",")
      for (i = 1; i <= n; i++) print names[i], valued
    }
    on && /^$/ { exit }'
}

# The command, the operands before the cursor, and whether "--" ended the options.
for (( i = 2; i < CURRENT; i++ )); do
  word=${(Q)words[i]}
  if (( ended )); then
    operands+=("$word")
  elif [[ $word == -- ]]; then
    ended=1
  elif [[ $word == -* ]]; then
    # An option that takes a value ("--order name") uses up the next word.
    (( ${valued[(Ie)$word]} )) && (( i++ ))
  elif [[ -z $command ]]; then
    command=$word
    help=$($program $command --help 2>/dev/null)
    valued=(${(f)"$(_tobrel_cli_options "$help" | awk '$2 == 1 { print $1 }')"})
  else
    operands+=("$word")
  fi
done

if [[ -z $command ]]; then
  help=$($program --help 2>/dev/null)
  if [[ $cur == -* ]]; then
    compadd -- ${(f)"$(_tobrel_cli_options "$help" | awk '$1 ~ /^--/ { print $1 }')"}
  else
    # "name:summary" for each command listed under "Subcommands:".
    local -a commands
    commands=(${(f)"$(print -r -- "$help" | awk '/^Subcommands:$/ { on = 1; next }
      on && /^  [^ ]/ { name = $1; sub(/^  [^ ]+ +/, ""); print name ":" $0 }')"})
    _describe -t commands 'tobrel-cli command' commands
  fi
  return
fi

prev=${(Q)words[CURRENT-1]}
if (( !ended && ${valued[(Ie)$prev]} )); then
  case $prev in
    --order) compadd -- name game type rom ;;
    *) _files ;;
  esac
  return
fi
if (( !ended )) && [[ $cur == -* ]]; then
  compadd -- ${(f)"$(_tobrel_cli_options "$help" | awk '$1 ~ /^--/ { print $1 }')"}
  return
fi

# The forms of the operands, from the usage lines ("Usage: tobrel-cli show enemy|item ROM
# INDEX", "   or: ..."), without the program, the command and the options. The word each
# form has at the cursor's place: choices ("yes|no") are offered, placeholders of files
# complete file names, other placeholders offer nothing.
forms=(${(f)"$(print -r -- "$help" | awk '
  function put(form) { sub(/^[^ ]+ [^ ]+ */, "", form); gsub(/\[[^]]*\] */, "", form); print form }
  /^Usage: |^   or: / { if (form != "") put(form); form = substr($0, 8); next }
  form != "" && /^   / { sub(/^ +/, ""); form = form " " $0; next }
  form != "" { put(form); exit }')"})
position=$(( ${#operands} + 1 ))
for form in $forms; do
  local -a formWords
  formWords=(${=form})
  (( position <= ${#formWords} )) || continue
  # A form that starts with choices applies only when the first operand is one of them.
  if (( position > 1 )) && [[ ${formWords[1]} == *[a-z]* ]]; then
    (( ${${(s:|:)formWords[1]}[(Ie)${operands[1]}]} )) || continue
  fi
  word=${formWords[position]}
  if [[ $word == *[a-z]* && $word != *.* ]]; then
    choices+=(${(s:|:)word})
  elif [[ $word != *=* && $word != (INDEX|NUMBER|N|TEXT) ]]; then
    files=1
  fi
done
(( ${#choices} )) && compadd -- $choices
(( files )) && _files
return 0
