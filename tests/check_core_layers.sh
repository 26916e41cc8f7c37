#!/bin/sh
# Fails when a file under the core includes Qt, the GUI or the command line, or a core
# folder includes one above it. The folders, lowest first:
order="base files rom text gfx items stores enemies misc patch settings door session rows diff demo"
core="$1"
status=0
if grep -rnE '#include <Q|#include <q[a-z]+\.h>|#include "(gui|cli)/' "$core"; then
  echo "the core includes Qt, the GUI or the command line" >&2
  status=1
fi
rank() { i=0; for f in $order; do [ "$f" = "$1" ] && echo $i && return; i=$((i+1)); done; echo 99; }
for folder in $order; do
  own=$(rank "$folder")
  for included in $(grep -rhoE '#include "core/[a-z_]+/' "$core/$folder" | sed 's|.*core/||; s|/$||' | sort -u); do
    if [ "$(rank "$included")" -gt "$own" ]; then
      echo "core/$folder includes core/$included, a folder above it:" >&2
      grep -rn "#include \"core/$included/" "$core/$folder" >&2
      status=1
    fi
  done
done
exit $status
