#!/usr/bin/env bash
# The dependency check's own test: tools/check_deps.sh run against copies of
# tools/install-deps.sh that lack one package (or list one that is not
# installed) must fail, naming exactly the needs that package supplies.
#
#   tests/deps/check_deps_test.sh      (run by make deps-check)
set -u
cd "$(dirname "$0")/../.."
scratch=$(mktemp -d "${TMPDIR:-/tmp}/orvast-deps-test.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

# Each case: the package the script's copy drops (or "+NAME": one it adds),
# then the needs that must fail, comma-separated. The packages are Debian's:
# nothing else on the list depends on phalanx or clang-format; dh, dwz and
# the debhelper-compat build dependency come only from debhelper; the 32-bit
# start files, libgcc and the static C and C++ libraries of the static x86
# engine only from g++-multilib (through gcc-multilib).
cases=(
  "phalanx|phalanx"
  "clang-format|clang-format"
  "debhelper|dh,dwz,build-dep debhelper-compat (= 13)"
  "g++-multilib|g++ -m32 -print-file-name=crt1.o,g++ -m32 -print-file-name=libgcc.a,g++ -m32 -print-file-name=libstdc++.so,g++ -m32 -print-file-name=libstdc++.a,g++ -m32 -print-file-name=libc.a"
  "+orvast-no-such-package|orvast-no-such-package"
)

n=0
for c in "${cases[@]}"; do
  n=$((n + 1))
  change=${c%%|*}
  script="$scratch/install-$n.sh"
  if [ "${change#+}" != "$change" ]; then
    filter="cat; echo '${change#+}'"
  else
    filter="grep -vx -- '$change'"
  fi
  printf '#!/usr/bin/env bash\n[ "$1" = --list ] || exit 1\nbash %q --list | { %s; }\n' \
    "$PWD/tools/install-deps.sh" "$filter" > "$script"
  bash tools/check_deps.sh "$script" > "$scratch/out-$n" 2>&1 &
  pids[n]=$!
done

passed=0
failed=0
n=0
for c in "${cases[@]}"; do
  n=$((n + 1))
  wait "${pids[n]}"
  status=$?
  want=$(tr ',' '\n' <<< "${c#*|}" | sort)
  # "deps-check: FAIL NEED: WHY" (a need's name has no colon).
  got=$(sed -n 's/^deps-check: FAIL \([^:]*\): .*/\1/p' "$scratch/out-$n" | sort)
  change=${c%%|*}
  case $change in
    +*) label="a script listing ${change#+}" ;;
    *) label="a script without $change" ;;
  esac
  if [ "$status" -eq 1 ] && [ "$want" = "$got" ]; then
    echo "deps-check-test: ok   $label: fails naming $(paste -sd ';' <<< "$want" | sed 's/;/; /g')"
    passed=$((passed + 1))
  else
    echo "deps-check-test: FAIL $label: exit $status; expected failures:"
    sed 's/^/    /' <<< "$want"
    echo "  output:"
    sed 's/^/    /' "$scratch/out-$n"
    failed=$((failed + 1))
  fi
done
echo "deps-check-test: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
