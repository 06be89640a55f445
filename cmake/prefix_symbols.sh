#!/bin/sh
# prefix_symbols.sh NM OBJCOPY READELF PREFIX IN OUT
# Gives every symbol that IN defines (strong or weak) the name PREFIX+name in
# OUT, references included; what IN only uses (the C and C++ libraries) keeps
# its name. Two copies of the same program prefixed differently can then be
# linked into one executable without a single symbol shared between them.
# The COMDAT groups go as well: IN is already one whole program, in which the
# linker has kept one of each group, and some group names (a class's
# destructors, "...D5Ev") are no symbols that could be prefixed, so the
# linker would keep one copy's group for both and leave the other's
# references empty.
# Fails when IN holds static initialisers (an .init_array or .ctors section):
# they would run before the program has chosen its copy by the CPU.
set -eu
nm=$1 objcopy=$2 readelf=$3 prefix=$4 in=$5 out=$6
if "$readelf" -S -W "$in" | grep -qE '\.(init_array|ctors)'; then
  echo "prefix_symbols: $in holds a static initialiser (.init_array/.ctors), which would run" >&2
  echo "  before the CPU is checked; give the global a constant initialiser instead:" >&2
  "$readelf" -S -W "$in" | grep -E '\.(init_array|ctors)' >&2
  exit 1
fi
"$nm" --defined-only --extern-only --format=posix "$in" |
  awk -v p="$prefix" '{ print $1, p $1 }' >"$out.syms"
"$objcopy" --redefine-syms="$out.syms" --remove-section=.group "$in" "$out"
