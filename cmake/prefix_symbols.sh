#!/bin/sh
# prefix_symbols.sh NM OBJCOPY OBJDUMP PREFIX IN OUT [UNDERSCORE]
# Gives every symbol that IN defines (strong or weak) the name PREFIX+name in
# OUT, references included; what IN only uses (the C and C++ libraries) keeps
# its name. With UNDERSCORE 1 (32-bit Windows objects, whose C names carry a
# leading underscore) the prefix goes after that underscore, so that the C
# name main becomes PREFIXmain there too. Two copies of the same program prefixed differently can then be
# linked into one executable without a single symbol shared between them.
# The COMDAT groups go as well: IN is already one whole program, in which the
# linker has kept one of each group, and some group names (a class's
# destructors, "...D5Ev") are no symbols that could be prefixed, so the
# linker would keep one copy's group for both and leave the other's
# references empty.
# Fails when IN holds static initialisers (an .init_array or .ctors section):
# they would run before the program has chosen its copy by the CPU.
set -eu
nm=$1 objcopy=$2 objdump=$3 prefix=$4 in=$5 out=$6 underscore=${7:-0}
if "$objdump" -h "$in" | grep -qE '\.(init_array|ctors)'; then
  echo "prefix_symbols: $in holds a static initialiser (.init_array/.ctors), which would run" >&2
  echo "  before the CPU is checked; give the global a constant initialiser instead:" >&2
  "$objdump" -h "$in" | grep -E '\.(init_array|ctors)' >&2
  exit 1
fi
"$nm" --defined-only --extern-only --format=posix "$in" |
  awk -v p="$prefix" -v u="$underscore" '{
    if (u == 1 && substr($1, 1, 1) == "_") print $1, "_" p substr($1, 2)
    else print $1, p $1
  }' >"$out.syms"
# Windows (PE/COFF) objects keep one of several COMDAT sections of the same
# name, and their names come from the symbols they hold ("section$symbol"):
# they get the prefix as well, and so do their section symbols.
: >"$out.args"
if "$objdump" -f "$in" | grep -q 'file format pe-'; then
  "$objdump" -h "$in" | awk -v p="$prefix" '$2 ~ /\$/ {
    at = index($2, "$")
    new = substr($2, 1, at) p substr($2, at + 1)
    print "--rename-section", $2 "=" new
    print "--redefine-sym", $2 "=" new
  }' >"$out.args"
fi
"$objcopy" --redefine-syms="$out.syms" --remove-section=.group @"$out.args" "$in" "$out"
