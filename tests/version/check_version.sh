#!/bin/sh
# The engine's version is defined once, in engine/identity.h. The documents
# that name it must name that one:
#   debian/changelog   the newest entry is the package's version
#   man/*.6            the title line: "Orvast VERSION"
#   README.md          the release archives orvast-VERSION-PLATFORM
#   README, docs, man  every "Orvast NNNN", "orvast-NNNN", "orvast_NNNN"
#   docs, README       every npm version: 0.N.0 from the version N
#   web/npm            package.json.in takes its version from the build
# Prints every mismatch; exit status 1 when there is one.
# Usage: check_version.sh [SOURCE_DIR]
root=${1:-.}
status=0
fail() {
  echo "$1"
  status=1
}

version=$(sed -n 's/^constexpr char ENGINE_VERSION\[\] = "\([0-9A-Za-z.]*\)";$/\1/p' "$root/engine/identity.h")
if [ -z "$version" ]; then
  echo "no ENGINE_VERSION in $root/engine/identity.h"
  exit 1
fi
# npm's versions have three numbers without leading zeros: 0171 is 0.171.0.
npm="0.$(echo "$version" | sed 's/^0*//').0"

head -1 "$root/debian/changelog" | grep -q "^orvast ($version) " ||
  fail "debian/changelog: the newest entry is not version $version: $(head -1 "$root/debian/changelog")"
for page in "$root"/man/*.6; do
  grep '^\.TH ' "$page" | grep -q "\"Orvast $version\"" ||
    fail "${page#"$root"/}: the title line does not name Orvast $version"
done
grep -q "orvast-$version-" "$root/README.md" ||
  fail "README.md: no release archive orvast-$version-..."
grep -q '"version": "@VERSION@"' "$root/web/npm/package.json.in" ||
  fail "web/npm/package.json.in: the version is not the build's @VERSION@"

# Any other version named beside the engine's name.
others=$(for doc in "$root/README.md" "$root"/docs/*.md "$root"/man/*.6; do
  name=${doc#"$root"/}
  grep -noE '[Oo]rvast[ _-][0-9]{4}([^0-9]|$)' "$doc" | while IFS= read -r hit; do
    case "$hit" in
      *[Oo]rvast?"$version"*) ;;
      *) echo "$name:$hit" ;;
    esac
  done
  grep -noE '(^|[^0-9.])0\.[0-9]+\.[0-9]+' "$doc" | while IFS= read -r hit; do
    case "$hit" in
      *"$npm") ;;
      *) echo "$name:$hit (npm's version is $npm)" ;;
    esac
  done
done)
if [ -n "$others" ]; then
  echo "versions other than $version:"
  echo "$others"
  status=1
fi
[ "$status" = 0 ] && echo "version $version (npm $npm): every document agrees"
exit $status
