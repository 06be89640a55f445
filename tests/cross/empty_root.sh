#!/bin/sh
# empty_root.sh PROGRAM [ARG...]
#
# Runs PROGRAM with its standard input and output in a root folder that holds
# nothing but a copy of it: no /lib, /usr, /etc, /dev or /proc, so a program
# that needs anything of the host (its dynamic loader, a shared library, a
# file) cannot start or fails there. The root is a scratch folder in the
# working directory, which PROGRAM finds as its working directory "/" (a file
# it writes there is gone with the root). It is entered with chroot inside a
# user namespace of its own (unshare -r), which needs no privilege, or with
# chroot alone by root where user namespaces are not allowed. Exits with
# PROGRAM's status.
set -eu
program=$(realpath "$1")
shift
root=$(mktemp -d "$PWD/empty-root.XXXXXX")
trap 'rm -rf "$root"' EXIT
name=$(basename "$program")
cp "$program" "$root/$name"
if unshare -r true 2>/dev/null; then
  unshare -r chroot "$root" "/$name" "$@"
elif [ "$(id -u)" -eq 0 ]; then
  chroot "$root" "/$name" "$@"
else
  echo "empty_root: neither a user namespace nor root here to chroot" >&2
  exit 2
fi
