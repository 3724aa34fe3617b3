#!/usr/bin/env bash
# Runs the browse editing paths on the SDL display of a private Xvfb server, driven by xdotool
# as a person would: a double click on a cell of `kordin browse --edit` and a new name typed
# with Enter (the table is checked afterwards), the Edit menu's Update, Add and Delete, a filter
# that does not compile (reported in the window), a quick search by typing in an indexed browse
# (the picked record is checked), and the control browse of the C host example moved with Down
# (the moves it heard are checked). Saves PNG pictures of the edit and of the host form in
# SNAPSHOTS when xwd and ImageMagick are there.
# Usage: scripts/browse-edit-xvfb.sh [BUILD_DIR] [SNAPSHOTS]; exits 77 (skipped, or 1 under CI=true) where Xvfb or
# xdotool is missing. The suite runs it as the test browse.edit_sdl_xdotool.
set -euo pipefail
source "$(dirname "$0")/../tests/support/services.sh"

for needed in Xvfb xdotool; do
  command -v "$needed" >/dev/null || skip_for "$needed" "browse-edit-xvfb: $needed is not installed"
done
build=$(realpath "${1:-build-test}")
shots=$(realpath -m "${2:-$build/xvfb-snapshots}")
tool="$build/kordin"
host="$build/examples/control_browse_host"
here=$(mktemp -d)
mkdir -p "$shots"
trap 'kill "$xvfb" 2>/dev/null || true; rm -rf "$here"' EXIT
cp "$(dirname "$0")/../samples/customers.dbf" "$here/"
# The programs keep their settings in a profile of their own, not the user's.
export KORDIN_WININI="$here/win.ini"
# In a sanitized build the leak checker cannot always stop SDL's threads at exit on a busy
# machine, and what the X libraries keep is not ours: these runs leave leaks to the headless
# runs of the same programs.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

exec {fd}<> <(:)
Xvfb -displayfd "$fd" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
read -r -u "$fd" number
export DISPLAY=":$number"
export KORDIN_DISPLAY=sdl

# The SDL window of a program whose output goes to $here/out; echoes its id.
window_of() {
  local window=""
  for _ in $(seq 300); do
    window=$(xdotool search --name "^kordin" 2>/dev/null | head -1) && [ -n "$window" ] && break
    sleep 0.1
  done
  [ -n "$window" ] || { echo "browse-edit-xvfb: no window after 30 s" >&2; cat "$here/out" >&2; exit 1; }
  sleep 0.5
  echo "$window"
}

# A PNG picture of the window as it stands.
snap() {
  if command -v xwd >/dev/null && command -v convert >/dev/null; then
    xwd -silent -id "$1" | convert xwd:- "$shots/$2.png"
  fi
}

# Edit: the third row's NAME (desktop (100, 160), below the menu bar; the desktop at (128, 128)
# in the window).
"$tool" browse "$here/customers.dbf" --edit --title Customers >"$here/out" 2>&1 &
run=$!
window=$(window_of)
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove $((X + 100)) $((Y + 160)) click --repeat 2 --delay 80 1
sleep 0.4
xdotool key --delay 80 End shift+Home
xdotool type --delay 80 Durand
sleep 0.3
snap "$window" field-edit
xdotool key --delay 120 Return
sleep 0.3
xdotool key --delay 120 alt+F4
wait "$run" || true
edited=$("$tool" get "$here/customers.dbf" 3 NAME)
echo "record 3 after the edit: $edited"

# The Edit menu, the tool doing the host's part: Update on the second row edits its name in the
# field edit, Add appends a record and edits it, Delete marks that record deleted.
count_before=$("$tool" info "$here/customers.dbf" | sed -n 's/^records *//p')
"$tool" browse "$here/customers.dbf" --edit --title Customers >"$here/out" 2>&1 &
run=$!
window=$(window_of)
xdotool windowfocus "$window"
sleep 0.2
xdotool key --delay 150 Down alt+e u
sleep 0.8
xdotool key --delay 80 End shift+Home
xdotool type --delay 80 Meyer
sleep 0.3
snap "$window" update-field-edit
xdotool key --delay 120 Return
sleep 0.5
xdotool key --delay 150 alt+e a
sleep 0.8
xdotool type --delay 80 Zeta
xdotool key --delay 120 Return
sleep 0.5
xdotool key --delay 150 alt+e d
sleep 0.8
snap "$window" added-and-deleted
xdotool key --delay 120 alt+F4
wait "$run" || true
updated=$("$tool" get "$here/customers.dbf" 2 NAME)
added=$("$tool" list "$here/customers.dbf" --format csv | tail -1 | tr -d '\r')
count_after=$("$tool" info "$here/customers.dbf" | sed -n 's/^records *//p')
echo "Update, Add, Delete: record 2 is $updated; $count_before then $count_after records, the last: $added"

# A filter that does not compile, typed in Utilities > Filter..., is reported in a message box
# over the window (pictured); nothing is left to surface on stderr when the browse ends.
"$tool" browse "$here/customers.dbf" --title Customers >"$here/out" 2>"$here/err" &
run=$!
window=$(window_of)
xdotool windowfocus "$window"
sleep 0.2
xdotool key --delay 150 alt+u Down Down Return
sleep 0.8
xdotool type --delay 60 'NOSUCH = 1'
xdotool key --delay 120 Return
sleep 0.8
snap "$window" filter-error
xdotool key --delay 150 Return Escape
sleep 0.5
xdotool key --delay 120 alt+F4
wait "$run" || { echo "browse-edit-xvfb: the filtered browse failed" >&2; cat "$here/out" "$here/err" >&2; exit 1; }
filtered="$(cat "$here/out")$(cat "$here/err")"
echo "a filter that does not compile: $filtered"

# Quick search: typing "ro" in the browse by NAME finds Rossi; Enter picks it.
"$tool" index "$here/customers.dbf" "$here/names.ntx" "UPPER(NAME)" >/dev/null
"$tool" browse "$here/customers.dbf" --index "$here/names.ntx" --title Customers >"$here/out" 2>&1 &
run=$!
window=$(window_of)
xdotool windowfocus "$window"
sleep 0.2
xdotool type --delay 150 ro
sleep 0.3
snap "$window" quick-search
xdotool key --delay 120 Return
wait "$run" || { echo "browse-edit-xvfb: the quick search browse failed" >&2; cat "$here/out" >&2; exit 1; }
searched=$(cat "$here/out")
echo "quick search for ro: $searched"

# The control browse on the host form: Down twice, then Escape closes the form.
mkdir -p "$here/host"
"$host" "$here/host" --snapshot "$shots/host-form.png" >"$here/out" 2>&1 &
run=$!
window=$(window_of)
xdotool windowfocus "$window"
sleep 0.2
xdotool key --delay 200 Down Down
sleep 0.3
xdotool key --delay 120 Escape
wait "$run" || { echo "browse-edit-xvfb: the host example failed ($?)" >&2; cat "$here/out" >&2; exit 1; }
heard=$(grep -c "^bar on record" "$here/out" || true)
echo "host heard $heard bar moves: $(tail -1 "$here/out")"

[ "$edited" = "Durand" ] && [ "$searched" = "picked record 4" ] && [ "$heard" = 2 ] &&
  [ "$updated" = "Meyer" ] && [ "$filtered" = "closed without a pick" ] && [ "$count_after" = $((count_before + 1)) ] && [[ $added == true,Zeta,* ]] ||
  { echo "browse-edit-xvfb: failed (want Durand, picked record 4, 2 bar moves, Meyer, one record" \
      "more, deleted and named Zeta, the filter's error in the window)" >&2; exit 1; }
