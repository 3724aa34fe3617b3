#!/usr/bin/env bash
# The sharing stress on a file system that is not a local disk: a bindfs (FUSE) mount, which the
# engine treats as it would a network file system, so that every read takes the index lock.
# Skips (exit 77) where FUSE cannot be used, as in containers without /dev/fuse; fails there
# under CI=true.
#   fuse_stress.sh path/to/sharing_stress [stress options]
set -u
stress=$1
shift
source "$(dirname "$0")/../../support/services.sh"
command -v bindfs >/dev/null || skip_for FUSE "bindfs is not installed"
[ -r /dev/fuse ] && [ -w /dev/fuse ] || skip_for FUSE "/dev/fuse is not available"
unmount() { fusermount3 -u "$1" 2>/dev/null || fusermount -u "$1" 2>/dev/null || umount "$1"; }
work=$(mktemp -d "${TMPDIR:-/tmp}/kdfuseXXXXXX")
mkdir "$work/disk" "$work/mount"
if ! bindfs "$work/disk" "$work/mount" 2>"$work/why"; then
  why=$(cat "$work/why")
  rm -rf "$work"
  skip_for FUSE "bindfs cannot mount here: $why"
fi
"$stress" --folder "$work/mount" "$@"
result=$?
unmount "$work/mount"
rm -rf "$work"
exit $result
