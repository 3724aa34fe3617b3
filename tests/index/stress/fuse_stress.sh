#!/usr/bin/env bash
# The sharing stress on a file system that is not a local disk: a bindfs (FUSE) mount, which the
# engine treats as it would a network file system, so that every read takes the index lock.
# Skips (exit 77) where FUSE cannot be used, as in containers without /dev/fuse.
#   fuse_stress.sh path/to/sharing_stress [stress options]
set -u
stress=$1
shift
command -v bindfs >/dev/null || { echo "skipped: bindfs is not installed"; exit 77; }
[ -r /dev/fuse ] && [ -w /dev/fuse ] || { echo "skipped: /dev/fuse is not available"; exit 77; }
unmount() { fusermount3 -u "$1" 2>/dev/null || fusermount -u "$1" 2>/dev/null || umount "$1"; }
work=$(mktemp -d "${TMPDIR:-/tmp}/kdfuseXXXXXX")
mkdir "$work/disk" "$work/mount"
if ! bindfs "$work/disk" "$work/mount" 2>"$work/why"; then
  echo "skipped: bindfs cannot mount here: $(cat "$work/why")"
  rm -rf "$work"
  exit 77
fi
"$stress" --folder "$work/mount" "$@"
result=$?
unmount "$work/mount"
rm -rf "$work"
exit $result
