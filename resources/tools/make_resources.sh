#!/usr/bin/env bash
# Remakes the program's pictures and sounds from their sources: the SVG files in
# resources/svg (rendered by render_svgs.cpp with Qt's SVG renderer) and the sound
# generator make_sounds.py. The outputs are committed; run this after changing a source.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
resources="$(dirname "$here")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
g++ -std=c++17 -fPIC -O1 "$here/render_svgs.cpp" -o "$work/render_svgs" \
  $(pkg-config --cflags --libs Qt6Svg Qt6Gui)
QT_QPA_PLATFORM=offscreen "$work/render_svgs" "$resources/svg" "$resources"
python3 "$here/make_sounds.py" "$resources/sounds"
echo "make_resources: pictures in $resources/icons and $resources/bitmaps, sounds in $resources/sounds"
