#!/usr/bin/env bash
# The man pages render without complaint within 80 columns and have the sections a user
# looks for; the page of tobrel-cli has a section for every command the program lists,
# with the command's usage, summary and each of its options.
# Usage: check_manpages.sh TOBREL_CLI CLI_PAGE [PROGRAM_PAGE]
set -euo pipefail
cli=$1
shift
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
problem() {
  echo "$*"
  failures=$((failures + 1))
}

for page in "$@"; do
  name="$(basename "$page")"
  MANWIDTH=80 man --warnings -l "$page" >"$work/$name.txt" 2>"$work/$name.err" || true
  if [ -s "$work/$name.err" ]; then
    problem "man reports problems in $name:"
    cat "$work/$name.err"
  fi
  awk -v page="$name" 'length > 80 { printf "%s: line %d is %d columns wide: %s\n", page, NR, length, $0 }' \
    "$work/$name.txt" >"$work/wide"
  if [ -s "$work/wide" ]; then
    problem "$(cat "$work/wide")"
  fi
  for section in NAME SYNOPSIS DESCRIPTION "EXIT STATUS" ENVIRONMENT FILES EXAMPLES "SEE ALSO"; do
    grep -qx "$section" "$work/$name.txt" || problem "$name has no $section section"
  done
  for variable in XDG_CONFIG_HOME XDG_DATA_HOME; do
    grep -q "^       $variable\$" "$work/$name.txt" || problem "$name does not describe $variable"
  done
done

# Every command of tobrel-cli: its usage forms, its summary and its options. The text is
# compared with blanks squeezed, as man fills and wraps it.
rendered="$(MANWIDTH=200 man -l "$1" 2>/dev/null | tr -s ' ')"
commands="$("$cli" --help | awk '/^Subcommands:/ { on = 1; next } on && /^  [^ ]/ { print $1 }')"
[ -n "$commands" ] || problem "tobrel-cli --help lists no commands"
for command in $commands; do
  help="$("$cli" "$command" --help)"
  expected=("tobrel-cli $command" "$(head -n 1 <<<"$help" | tr -s ' ')")
  while read -r form; do expected+=("$form"); done < <(
    awk '/^Usage: |^   or: / { if (form) print form; form = substr($0, 8); next }
      form && /^   / { sub(/^ +/, ""); form = form " " $0; next }
      form { print form; exit }' <<<"$help")
  while read -r option; do expected+=("$option"); done < <(
    awk '/^Options:$/ { on = 1; next } on && /^  --/ && !/--help/ { print $1 } on && /^$/ { exit }' \
      <<<"$help")
  for text in "${expected[@]}"; do
    grep -qF -- "$text" <<<"$rendered" || problem "the man page lacks \"$text\" (command $command)"
  done
done
[ "$failures" -eq 0 ]
