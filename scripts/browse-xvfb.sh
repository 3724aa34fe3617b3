#!/usr/bin/env bash
# Runs `kordin browse` on the SDL display of a private Xvfb server and drives it with xdotool
# as a person would: keys move the bar (End, then Up to the fifth of six) and Enter picks, a
# double click picks a row. Checks the record numbers the tool prints. Usage: scripts/browse-xvfb.sh [BUILD_DIR]; exits 77 (skipped, or 1 under CI=true)
# where Xvfb or xdotool is missing. The suite runs it as the test browse.sdl_xdotool.
set -euo pipefail
source "$(dirname "$0")/../tests/support/services.sh"

build=${1:-build-test}
for needed in Xvfb xdotool; do
  command -v "$needed" >/dev/null || skip_for "$needed" "browse-xvfb: $needed is not installed"
done
tool=$(realpath "$build/kordin")
here=$(mktemp -d)
trap 'kill "$xvfb" 2>/dev/null || true; rm -rf "$here"' EXIT
cp "$(dirname "$0")/../samples/customers.dbf" "$here/"
# 300 records NAME C10: NAME001 .. NAME300.
python3 - "$here/names.dbf" <<'PY'
import struct, sys
count, fields = 300, [(b"NAME", b"C", 10)]
with open(sys.argv[1], "wb") as f:
    f.write(struct.pack("<BBBBIHH20x", 3, 124, 12, 25, count, 32 + 32 * len(fields) + 1, 11))
    for name, kind, length in fields:
        f.write(struct.pack("<11sc4xBB14x", name, kind, length, 0))
    f.write(b"\r")
    for i in range(1, count + 1):
        f.write(b" " + (b"NAME%03d" % i).ljust(10))
    f.write(b"\x1a")
PY

exec {fd}<> <(:)
Xvfb -displayfd "$fd" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
read -r -u "$fd" number
export DISPLAY=":$number"

# One browse of a table: starts it, waits for its window, runs the xdotool steps, prints what
# it picked.
browse() {
  local table=$1
  shift
  KORDIN_DISPLAY=sdl "$tool" browse "$here/$table" --title Browse >"$here/out" 2>&1 &
  local run=$!
  local window=""
  for _ in $(seq 300); do  # up to 30 s: a loaded machine starts slowly
    window=$(xdotool search --name "^kordin" 2>/dev/null | head -1) && [ -n "$window" ] && break
    sleep 0.1
  done
  if [ -z "$window" ]; then
    echo "browse-xvfb: no window of $table after 30 s" >&2
    if kill -0 "$run" 2>/dev/null; then
      echo "browse-xvfb: the tool is still running, in:" >&2
      command -v gdb >/dev/null && gdb -p "$run" -batch -ex 'thread apply all bt' 2>/dev/null | grep '^#' >&2
    fi
    echo "browse-xvfb: windows on the display:" >&2
    xdotool search --name "" 2>/dev/null | while read -r w; do xdotool getwindowname "$w" 2>/dev/null; done >&2
    cat "$here/out" >&2
    exit 1
  fi
  sleep 0.5
  "$@" "$window"
  wait "$run"
  cat "$here/out"
}

keys() { xdotool windowfocus "$1"; sleep 0.2; xdotool key --delay 120 End Up Return; }
# The desktop sits at (128, 128) in the SDL window; the third row's text, below the browse's
# menu bar, at desktop (100, 160).
double_click() {
  eval "$(xdotool getwindowgeometry --shell "$1")"
  xdotool mousemove $((X + 100)) $((Y + 160)) click --repeat 2 --delay 80 1
}

# Page Down, then a click in the vertical scroll bar's page-down area, then Enter on the first
# row: two pages further on (a page is the rows the window shows, less one: 35 here).
scrolled() {
  xdotool windowfocus "$1"
  sleep 0.2
  xdotool key --delay 150 Next
  eval "$(xdotool getwindowgeometry --shell "$1")"
  xdotool mousemove $((X + 924)) $((Y + 600)) click 1
  sleep 0.3
  xdotool key Return
}

by_keys=$(browse customers.dbf keys)
by_click=$(browse customers.dbf double_click)
by_scrolling=$(browse names.dbf scrolled)
echo "keys End, Up, Enter: $by_keys"
echo "double click on the third row: $by_click"
echo "Page Down, a page by the scroll bar, Enter: $by_scrolling"
picked=${by_scrolling#picked record }
[ "$by_keys" = "picked record 5" ] && [ "$by_click" = "picked record 3" ] &&
  [ "$picked" -gt 50 ] && [ "$picked" -lt 100 ]
