#!/bin/sh
# wine_session.sh COMMAND [ARG...]
#
# Runs COMMAND with a wine of its own: a scratch WINEPREFIX, made once (the
# slow first start of wine, some ten seconds) and served by one persistent
# wineserver, with wine's services, for every Windows program COMMAND starts;
# then stopped and removed with everything wine left, also when COMMAND fails
# or is interrupted. Wine gets no display, asks for no Mono or Gecko and prints
# only its error messages (none in a run that goes well; where a Windows
# program fails to start, they say why). Exits with COMMAND's status.
#
# The session runs with the kernel's address randomization off (setarch -R),
# for wine's sake. Wine's 64-bit loader is a program linked at a fixed
# address (0x7d000000), and the kernel puts its heap at a random page in the
# gigabyte above it. Every Windows process needs the 64 KB at 0x7ffe0000
# for its shared user data; where the heap's start falls in them, the
# program never starts ("failed to map the shared user data: c0000018"):
# one start in some sixteen thousand (64 KB of the gigabyte), and a run of
# the tests starts a hundred and twenty 64-bit programs. Without
# randomization the heap lies right above the loader, far below that page,
# at every start. Where the kernel refuses the setting, wine runs as it is
# and says so.
#
# Making the prefix is wine's business, not the tested programs': where it
# fails, the session says how, throws that prefix away and makes another
# (three tries) before COMMAND starts.
set -eu
export WINEDEBUG=-all,err+all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64
unset DISPLAY WAYLAND_DISPLAY
prefix=""

# Stops the prefix's server and removes the prefix. wineserver keeps its
# socket in a folder named after the prefix's device and inode
# (server-DEV-INODE, in hex) inside a temporary folder of its own: those go
# too.
remove_prefix() {
  [ -n "$prefix" ] || return 0
  server=$(printf 'server-%s-%x' "$(stat -c %D "$prefix")" "$(stat -c %i "$prefix")")
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
  rm -rf "$prefix" "$prefix.log"
  for dir in "${TMPDIR:-/tmp}"/wine-*/"$server" "/tmp/.wine-$(id -u)/$server"; do
    [ -d "$dir" ] || continue
    rm -rf "$dir"
    rmdir "$(dirname "$dir")" 2>/dev/null || true
  done
  prefix=""
}
trap remove_prefix EXIT
trap 'exit 130' INT TERM

fixed=""
if setarch -R true 2>/dev/null; then
  fixed="setarch -R"
else
  echo "wine_session.sh: address randomization cannot be turned off here; a Windows program may now and then fail to start" >&2
fi

# A new prefix and its persistent server, then the prefix's first boot:
# wine's own services (services.exe, winedevice.exe, ...) start now, with no
# output of their own, and live as long as the server. Started later by a
# test's program, they would hold that test's output pipe open, and its
# runner would wait for the end of that output for ever. wineboot says that
# it made the prefix, which is no news here: its words are shown only when it
# fails.
make_prefix() {
  prefix=$(mktemp -d "${TMPDIR:-/tmp}/orvast-wine.XXXXXX") || exit 1
  export WINEPREFIX="$prefix"
  step="wineserver -p"
  $fixed wineserver -p >"$prefix.log" 2>&1 || return 1
  step="wineboot --init"
  $fixed wineboot --init </dev/null >"$prefix.log" 2>&1
}
try=1
until make_prefix; do
  echo "wine_session.sh: $step failed (try $try of 3) and said:" >&2
  cat "$prefix.log" >&2
  remove_prefix
  [ $try -lt 3 ] || exit 1
  try=$((try + 1))
done
# One program run to its end: the prefix is ready before COMMAND starts any.
$fixed wine cmd.exe /c exit </dev/null >/dev/null 2>&1 || true
status=0
$fixed "$@" || status=$?
exit $status
