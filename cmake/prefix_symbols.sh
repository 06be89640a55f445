#!/bin/sh
# prefix_symbols.sh NM OBJCOPY PREFIX IN OUT
# Gives every symbol that IN defines (strong or weak) the name PREFIX+name in
# OUT, references included; what IN only uses (the C and C++ libraries) keeps
# its name. Two copies of the same program prefixed differently can then be
# linked into one executable without a single symbol shared between them.
set -eu
nm=$1 objcopy=$2 prefix=$3 in=$4 out=$5
"$nm" --defined-only --extern-only --format=posix "$in" |
  awk -v p="$prefix" '{ print $1, p $1 }' >"$out.syms"
"$objcopy" --redefine-syms="$out.syms" "$in" "$out"
