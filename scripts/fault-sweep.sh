#!/usr/bin/env bash
# The full fault sweep: every write operation against every fault at each of its first 40
# calls (FUSE, tests/stress/faultfs.c) and on a tmpfs filled to 15 margins. Needs root (the
# tmpfs mount) and /dev/fuse; the test suite runs a sample of it (stress.fault_sweep_sample).
#
#   scripts/fault-sweep.sh [BUILD_DIR] [--only OPERATION]
set -euo pipefail
build="${1:-build}"
[ $# -gt 0 ] && shift
sweep="$build/tests/stress/fault_sweep"
faultfs="$build/tests/stress/faultfs"
if [ ! -x "$sweep" ] || [ ! -x "$faultfs" ]; then
  echo "fault-sweep: build $sweep and $faultfs first (cmake --build $build)" >&2
  exit 2
fi
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
HOME="$home" exec "$sweep" --faultfs "$faultfs" "$@"
