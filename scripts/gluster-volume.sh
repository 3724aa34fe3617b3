#!/usr/bin/env bash
# A replicated GlusterFS volume on this machine, mounted twice: two clients of one server, for
# the tests of tables shared across machines. Needs root, /dev/fuse and the packages
# glusterfs-server and glusterfs-client (scripts/install-deps.sh installs them).
#
#   gluster-volume.sh up DIR     makes the bricks below DIR, starts glusterd when it is not
#                                running, creates and starts the volume and mounts it at
#                                DIR/mount1 and DIR/mount2; prints the two mount points
#   gluster-volume.sh down DIR   unmounts both, stops and deletes the volume, and stops the
#                                glusterd that "up" started
#
# "up" exits 77 with the reason on standard error when the volume cannot be had here (no root,
# no /dev/fuse, no GlusterFS, glusterd does not start), after undoing what it began; any other
# failure exits 1. Volume options (for example performance.* caching) can be set between "up"
# and the test with: gluster volume set "$(cat DIR/volume)" OPTION VALUE
set -uo pipefail

usage() { echo "usage: $0 up|down DIR" >&2; exit 2; }
[ $# -eq 2 ] || usage
action=$1
dir=$2

skip() { echo "GlusterFS unavailable: $*" >&2; exit 77; }
gluster_cli() { timeout 60 gluster --mode=script "$@"; }

# The server's address: glusterd refuses bricks on a loopback address.
server_address() {
  local address
  for address in $(hostname -I 2>/dev/null); do
    case $address in
      127.*|*:*) ;;
      *) echo "$address"; return 0 ;;
    esac
  done
  return 1
}

glusterd_running() { gluster_cli pool list >/dev/null 2>&1; }

start_glusterd() {
  glusterd_running && return 0
  glusterd --pid-file="$dir/glusterd.pid" >"$dir/glusterd.log" 2>&1 || return 1
  local i
  for i in $(seq 1 100); do
    glusterd_running && return 0
    sleep 0.1
  done
  return 1
}

down() {
  local volume=""
  [ -f "$dir/volume" ] && volume=$(cat "$dir/volume")
  for mount in "$dir/mount1" "$dir/mount2"; do
    if mountpoint -q "$mount" 2>/dev/null; then
      umount "$mount" 2>/dev/null || umount -l "$mount"
    fi
  done
  if [ -n "$volume" ]; then
    gluster_cli volume stop "$volume" force >/dev/null 2>&1
    gluster_cli volume delete "$volume" >/dev/null 2>&1
  fi
  # Stop glusterd only when "up" started it; the brick and self-heal processes went with the
  # volume.
  if [ -f "$dir/glusterd.pid" ]; then
    local pid
    pid=$(cat "$dir/glusterd.pid")
    if [ -n "$pid" ] && kill "$pid" 2>/dev/null; then
      for _ in $(seq 1 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    fi
    rm -f "$dir/glusterd.pid"
  fi
  rm -f "$dir/volume"
  return 0
}

up() {
  [ "$(id -u)" -eq 0 ] || skip "not root (mounting a GlusterFS volume needs root)"
  [ -c /dev/fuse ] || skip "no /dev/fuse"
  command -v glusterd >/dev/null || skip "glusterd is not installed (glusterfs-server)"
  command -v mount.glusterfs >/dev/null || skip "mount.glusterfs is not installed (glusterfs-client)"
  local host
  host=$(server_address) || skip "no network address other than loopback for the bricks"
  mkdir -p "$dir/brick1" "$dir/brick2" "$dir/mount1" "$dir/mount2" || exit 1
  start_glusterd || { down; skip "glusterd does not start: $(tail -n 3 "$dir/glusterd.log" 2>/dev/null)"; }
  local volume
  volume="kordin$(date +%s)$$"
  echo "$volume" >"$dir/volume"
  # Two bricks of one replica set on one host, below the root file system: "force" accepts both.
  local why
  if ! why=$(gluster_cli volume create "$volume" replica 2 \
               "$host:$dir/brick1" "$host:$dir/brick2" force 2>&1); then
    down
    skip "cannot create the volume: $why"
  fi
  if ! why=$(gluster_cli volume start "$volume" 2>&1); then
    down
    skip "cannot start the volume: $why"
  fi
  local mount
  for mount in "$dir/mount1" "$dir/mount2"; do
    if ! why=$(mount -t glusterfs "$host:/$volume" "$mount" 2>&1); then
      down
      skip "cannot mount the volume: $why"
    fi
  done
  # The mount returns before the client has reached the bricks: wait until a file written
  # through one mount is seen through the other.
  local i
  for i in $(seq 1 100); do
    if echo ready >"$dir/mount1/.ready" 2>/dev/null && [ -f "$dir/mount2/.ready" ]; then
      rm -f "$dir/mount1/.ready"
      echo "$dir/mount1"
      echo "$dir/mount2"
      return 0
    fi
    sleep 0.1
  done
  down
  skip "the mounts do not reach the volume"
}

case $action in
  up) up ;;
  down) down ;;
  *) usage ;;
esac
