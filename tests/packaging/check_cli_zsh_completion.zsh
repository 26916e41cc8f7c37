#!/usr/bin/env zsh
# The zsh completion of tobrel-cli, tried in a real interactive zsh on a terminal: each
# case types a command line, completes it inserting every match, and compares the line.
# Usage: check_cli_zsh_completion.zsh COMPLETION_FILE TOBREL_CLI
emulate -L zsh
setopt err_return
zmodload zsh/zpty
completion=${1:A}
cli=${2:A}
work=$(mktemp -d)
trap 'zpty -d tobrel 2>/dev/null; rm -rf $work' EXIT
mkdir -p $work/functions $work/bin $work/files
cp $completion $work/functions/_tobrel-cli
ln -s $cli $work/bin/tobrel-cli
cd $work/files
touch 'my rom.smc' rom.sfc patch.ips

zpty tobrel env -i HOME=$work PATH=$work/bin:/usr/bin:/bin TERM=dumb zsh -f -i
zpty -w tobrel "fpath=($work/functions \$fpath); autoload -Uz compinit; compinit -u -d $work/dump"
# ^T completes inserting every match; ^X writes the line to a file and clears it.
zpty -w tobrel '_tobrel_all() { _main_complete; compstate[insert]=all; compstate[list]= }'
zpty -w tobrel 'zle -C tobrel-all complete-word _tobrel_all; bindkey "^T" tobrel-all'
zpty -w tobrel "_tobrel_line() { print -r -- \"\$BUFFER\" >> $work/lines; BUFFER= }"
zpty -w tobrel 'zle -N _tobrel_line; bindkey "^X" _tobrel_line'

failures=0
# expect LINE_AFTER TYPED: types TYPED, completes, and compares the line.
expect() {
  local want=$1 typed=$2 got count
  count=$(( $(cat $work/lines 2>/dev/null | wc -l) + 1 ))
  zpty -w -n tobrel "$typed"$'\x14\x18'
  for i in {1..100}; do
    (( $(cat $work/lines 2>/dev/null | wc -l) >= count )) && break
    sleep 0.05
  done
  got=$(sed -n "${count}p" $work/lines 2>/dev/null)
  if [[ $got != $want ]]; then
    print -r -- "zsh: \"$typed\" completed to \"$got\", expected \"$want\""
    failures=$(( failures + 1 ))
  fi
  return 0
}

expect 'tobrel-cli export ailments battlemenu enemies items phone psi stores teleports ' 'tobrel-cli export '
expect 'tobrel-cli import --dry-run phone psi ' 'tobrel-cli import --dry-run p'
expect 'tobrel-cli info my\ rom.smc ' 'tobrel-cli info my'
expect 'tobrel-cli apply-ips rom.sfc patch.ips ' 'tobrel-cli apply-ips rom.sfc pa'
expect 'tobrel-cli quiz rom.sfc no yes ' 'tobrel-cli quiz rom.sfc '
expect 'tobrel-cli dump --order game name rom type ' 'tobrel-cli dump --order '
expect 'tobrel-cli checksum ' 'tobrel-cli checks'
(( failures == 0 ))
