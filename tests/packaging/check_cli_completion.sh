#!/usr/bin/env bash
# The bash completion of tobrel-cli offers what the program's help says, word by word.
# Usage: check_cli_completion.sh COMPLETION TOBREL_CLI
set -euo pipefail
completion=$1
cli=$2
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
touch rom.smc rom.sfc patch.ips "my rom.smc"

# Prints the sorted words offered after the given command line (the last word is the
# one being completed), each in <> so that a name with a blank shows as one.
offered() {
  bash -c 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _tobrel_cli
           ((${#COMPREPLY[@]} == 0)) || printf "<%s>\n" "${COMPREPLY[@]}" | sort | tr "\n" " "' _ "$completion" "$cli" "$@"
}

commands="$("$cli" --help | awk '/^Subcommands:/ { on = 1; next } on && /^  [^ ]/ { print "<" $1 ">" }' |
  sort | tr '\n' ' ')"

failures=0
expect() {
  local want=$1
  shift
  local got
  got="$(offered "$@")"
  if [ "$got" != "$want" ]; then
    echo "tobrel-cli $* <Tab>: offered \"$got\", expected \"$want\""
    failures=$((failures + 1))
  fi
}

# expected (sorted)                                         words typed
tables="<ailments> <battlemenu> <enemies> <items> <phone> <psi> <stores> <teleports> "
expect "$commands"                                          ""
expect "<--help> <--version> "                              "--"
expect "<enemies> <items> <stores> "                        dump ""
expect "<enemy> <item> <misc> <psi> <store> <teleports> "   show ""
expect "<ailment> <battlemenu> <enemy> <item> <phone> <psi> <store> <teleport> " set ""
expect "<store> "                                           show st
expect "<stores> "                                          export st
expect "$tables"                                            export ""
expect "$tables"                                            import --dry-run ""
expect "<phone> <psi> "                                     export p
expect "<my rom.smc> <patch.ips> <rom.sfc> <rom.smc> "      export items ""
expect "<rom.sfc> <rom.smc> "                               dump enemies ro
expect "<rom.sfc> <rom.smc> "                               dump --order name items ro
expect "<game> <name> <rom> <type> "                        find --order ""
expect "<--help> <--order> "                                find --
expect "<--help> <--no-backup> <--output> "                 apply-ips --
expect "<patch.ips> "                                       apply-ips rom.smc pa
expect "<rom.sfc> <rom.smc> "                               apply-ips --output ro
expect "<no> <yes> "                                        quiz rom.smc ""
expect ""                                                   show enemy rom.smc ""
expect ""                                                   sprite rom.smc ""
expect "<rom.sfc> <rom.smc> "                               make-ips -- ro
# A name with a blank is one reply, however much of it is typed and quoted.
expect "<my rom.smc> "                                      info my
expect "<my rom.smc> "                                      info 'my\ r'
expect "<my rom.smc> "                                      info '"my r'
[ "$failures" -eq 0 ]
