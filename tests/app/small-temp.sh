#!/usr/bin/env bash
# small-temp.sh mount|unmount DIR: mounts a 3 MB filesystem at DIR, or takes it away again, for the tests
# whose temporary folder must fill up. Mounting needs root; where it cannot be done DIR stays an ordinary
# folder, this says why, and the tests that need the small disk skip with the same word.
set -u
action=${1:-} dir=${2:-}
case $action in
mount)
  mkdir -p "$dir" || exit 1
  # Still mounted after a run that was killed: start again from an empty one.
  if mountpoint -q "$dir"; then umount -l "$dir" || exit 1; fi
  if mount -t tmpfs -o size=3m,mode=1777 lumaro-small-temp "$dir"; then
    echo "small-temp: a 3 MB filesystem at $dir"
  else
    echo "small-temp: cannot mount a filesystem at $dir (mounting needs root): the full-disk tests skip"
  fi
  ;;
unmount)
  if mountpoint -q "$dir"; then umount -l "$dir"; fi
  ;;
*)
  echo "usage: small-temp.sh mount|unmount DIR" >&2
  exit 2
  ;;
esac
