#!/bin/sh
# check_layers.sh DIR...   (run from the source tree)
#
# The core's folders, lowest first: each folder's files include only headers
# of their own folder and of the folders before it in the list, and none
# includes a front end (xboard/, uci/) or the platform (platform/). The
# platform includes only its own headers and the two interfaces of the core
# it implements (search/clock.h, search/tablememory.h). The core's tests
# (tests/unit) include no front end and no platform either. Prints every
# include that breaks the order and exits with status 1 if there is one.
set -u
below=""
status=0
for dir in "$@"; do
  allowed="$below $dir"
  for file in "$dir"/*.h "$dir"/*.cpp; do
    [ -e "$file" ] || continue
    for inc in $(sed -n 's|^#include *"\([a-z_]*\)/.*|\1|p' "$file"); do
      case " $allowed " in
      *" $inc "*) ;;
      *)
        echo "$file includes $inc/, which is not below $dir/" >&2
        status=1
        ;;
      esac
    done
  done
  below="$allowed"
done
for file in platform/*.h platform/*.cpp; do
  [ -e "$file" ] || continue
  for inc in $(sed -n 's|^#include *"\([a-z_]*/[a-z_]*\.h\)".*|\1|p' "$file"); do
    case "$inc" in
    platform/* | search/clock.h | search/tablememory.h) ;;
    *)
      echo "$file includes $inc, which the platform may not" >&2
      status=1
      ;;
    esac
  done
done
if grep -rnE '#include *[<"](xboard|uci|platform)/' tests/unit >&2; then
  echo "the core's tests include a front end or the platform" >&2
  status=1
fi
exit $status
