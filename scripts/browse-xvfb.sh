#!/usr/bin/env bash
# Runs `kordin browse` on the SDL display of a private Xvfb server and drives it with xdotool
# as a person would: keys move the bar (End, then Up to the fifth of six) and Enter picks, a double click picks a row. Checks the
# record numbers the tool prints. Usage: scripts/browse-xvfb.sh [BUILD_DIR]
set -euo pipefail

build=${1:-build-test}
tool=$(realpath "$build/kordin")
here=$(mktemp -d)
trap 'kill "$xvfb" 2>/dev/null || true; rm -rf "$here"' EXIT
cp "$(dirname "$0")/../samples/customers.dbf" "$here/"

exec {fd}<> <(:)
Xvfb -displayfd "$fd" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
read -r -u "$fd" number
export DISPLAY=":$number"

# One browse: starts it, waits for its window, runs the xdotool steps, prints what it picked.
browse() {
  KORDIN_DISPLAY=sdl "$tool" browse "$here/customers.dbf" --title Customers >"$here/out" 2>&1 &
  local run=$!
  local window=""
  for _ in $(seq 50); do
    window=$(xdotool search --name "^kordin" 2>/dev/null | head -1) && [ -n "$window" ] && break
    sleep 0.1
  done
  [ -n "$window" ] || { echo "browse-xvfb: no window" >&2; exit 1; }
  sleep 0.5
  "$@" "$window"
  wait "$run"
  cat "$here/out"
}

keys() { xdotool windowfocus "$1"; sleep 0.2; xdotool key --delay 120 End Up Return; }
# The desktop sits at (128, 128) in the SDL window; the third row's text at desktop (100, 142).
double_click() {
  eval "$(xdotool getwindowgeometry --shell "$1")"
  xdotool mousemove $((X + 100)) $((Y + 142)) click --repeat 2 --delay 80 1
}

by_keys=$(browse keys)
by_click=$(browse double_click)
echo "keys End, Up, Enter: $by_keys"
echo "double click on the third row: $by_click"
[ "$by_keys" = "picked record 5" ] && [ "$by_click" = "picked record 3" ]
