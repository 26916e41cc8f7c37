#!/usr/bin/env bash
# The man page of tobrel-cli has a section for every command the program lists, with
# the command's summary and each of its options, and renders without complaint.
# Usage: check_cli_manpage.sh TOBREL_CLI PAGE
set -euo pipefail
cli=$1
page=$2
errors="$(mktemp)"
trap 'rm -f "$errors"' EXIT
rendered="$(MANWIDTH=200 man --warnings -l "$page" 2>"$errors")"
if [ -s "$errors" ]; then
  echo "man reports problems in $page:"
  cat "$errors"
  exit 1
fi
failures=0
commands="$("$cli" --help | awk '/^Subcommands:/ { on = 1; next } on && /^  [^ ]/ { print $1 }')"
[ -n "$commands" ] || { echo "tobrel-cli --help lists no commands"; exit 1; }
for command in $commands; do
  help="$("$cli" "$command" --help)"
  expected=("tobrel-cli $command" "$(head -n 1 <<<"$help")")
  while read -r option; do expected+=("$option"); done < <(
    awk '/^Options:$/ { on = 1; next } on && /^  --/ && !/--help/ { print $1 } on && /^$/ { exit }' \
      <<<"$help")
  for text in "${expected[@]}"; do
    if ! grep -qF -- "$text" <<<"$rendered"; then
      echo "the man page lacks \"$text\" (command $command)"
      failures=$((failures + 1))
    fi
  done
done
[ "$failures" -eq 0 ]
