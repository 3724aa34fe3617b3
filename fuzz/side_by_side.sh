#!/usr/bin/env bash
# Runs two copies of each fuzz target at once in a TMPDIR of their own: each must finish its
# runs without a finding, and neither may leave a file behind (each keeps its files in a folder
# of its own from mkdtemp, removed at its end). Usage: side_by_side.sh TARGET...
set -euo pipefail
export TMPDIR=$(mktemp -d)
trap 'rm -rf "$TMPDIR"' EXIT
status=0
for target in "$@"; do
  "$target" -runs=3000 -max_len=512 >"$TMPDIR/a.log" 2>&1 & first=$!
  "$target" -runs=3000 -max_len=512 >"$TMPDIR/b.log" 2>&1 & second=$!
  wait "$first" || { echo "$target (first copy) failed:"; tail -20 "$TMPDIR/a.log"; status=1; }
  wait "$second" || { echo "$target (second copy) failed:"; tail -20 "$TMPDIR/b.log"; status=1; }
  rm -f "$TMPDIR/a.log" "$TMPDIR/b.log"
  left=$(ls -A "$TMPDIR")
  [ -z "$left" ] || { echo "$target left behind: $left"; status=1; rm -rf "${TMPDIR:?}"/*; }
done
exit $status
