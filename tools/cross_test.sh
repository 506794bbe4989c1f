#!/usr/bin/env bash
# The stand-in unit tests, the contraction test and the fuzz corpus, built
# for other CPUs and systems from the same CMake files (so with the same
# module flags as every other build) and run under an emulator: aarch64 Linux
# under qemu-aarch64 with the cross toolchain's sysroot, 64-bit Windows
# (MinGW-w64, where long is 32 bits) under wine64; and the exports of each
# module linked for that target. Then the samplers' digest programs
# (tests/cross), whose lines must match the native build's line for line:
# the same seed gives the same draws on every platform; and a count of the
# arguments whose exp differs from the native one, which the draws depend
# on (reported, not checked). One line per target; any failure fails the
# run.
#   tools/cross_test.sh [aarch64] [mingw]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
jobs="${JOBS:-4}"
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(aarch64 mingw)

toolchain_aarch64=aarch64-linux-gnu
toolchain_mingw=x86_64-w64-mingw32

# What links a module as the host loads it, and what lists its exports.
link_aarch64=(aarch64-linux-gnu-g++ -fPIC -Wl,-Bsymbolic -Wl,--version-script=host/exports.map)
link_mingw=(x86_64-w64-mingw32-g++-posix -static-libgcc -static-libstdc++)
exports_aarch64() { aarch64-linux-gnu-nm -D --defined-only "$1" | awk '{print $3}'; }
exports_mingw() {
  x86_64-w64-mingw32-objdump -p "$1" | sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/s/^\s*\[ *[0-9]*\] //p'
}

run_aarch64() { qemu-aarch64 -L /usr/aarch64-linux-gnu "$@"; }

# Debian's wine64 keeps its binary off PATH.
run_mingw() {
  local wine
  wine="$(command -v wine64 || dpkg -L wine64 | grep '/wine64$' | head -1)"
  WINEPREFIX="$build/wineprefix" WINEDEBUG=-all "$wine" "$@"
}

# With no toolchain, the native build (only what its arguments name).
configure_and_build() {
  local toolchain="$1" file=()
  shift
  [ -n "$toolchain" ] && file=(-DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/$toolchain.cmake")
  mkdir -p "$build"
  cmake -S "$root" -B "$build" "${file[@]}" \
    -DCMAKE_BUILD_TYPE=Release -DWITH_OCTAVE=OFF -DWITH_BENCH=OFF -DWERROR="${WERROR:-OFF}" \
    -DGTEST_SOURCE_DIR=/usr/src/googletest > "$log" 2>&1 &&
  cmake --build "$build" -j "$jobs" "$@" >> "$log" 2>&1 || { tail -40 "$log" >&2; return 1; }
}

# One digest program for each tests/cross/<module>_digests.cpp.
digest_programs=()
for source in "$root"/tests/cross/*_digests.cpp; do
  digest_programs+=("$(basename "$source" .cpp)")
done

# The native digests, the reference: a program that fails here (an error,
# or 1 and 4 threads apart) fails the whole run.
native_digests() {
  local build="$root/build-native" log="$root/build-native/build.log" program targets=()
  for program in "${digest_programs[@]}" exp_bits; do targets+=(--target "$program"); done
  configure_and_build "" "${targets[@]}" || { echo "native: build failed, see $log"; return 1; }
  for program in "${digest_programs[@]}"; do
    "$build/tests/cross/$program" > "$build/$program.digests" ||
      { echo "native: $program failed, see above" >&2; return 1; }
  done
  "$build/tests/cross/exp_bits" > "$build/exp_bits.lines"
  reference="$build"
}

# One target's digests against the native ones, each differing or missing
# case named; a case the target alone has counts as well.
compare_digests() {
  local target="$1" program out want got name
  for program in "${digest_programs[@]}"; do
    out="$build/$program.digests"
    if [ ! -e "$build/tests/cross/$program$suffix" ]; then
      failed=$((failed + 1))
      echo "$target: $program not built (see $log)" >&2
      continue
    fi
    "run_$target" "$build/tests/cross/$program$suffix" 2> "$out.err" | tr -d '\r' > "$out" ||
      { failed=$((failed + 1)); echo "$target: $program failed:" >&2; head -20 "$out.err" >&2; }
    while read -r name want; do
      got=$(awk -v n="$name" '$1 == n {print $2}' "$out")
      if [ "$got" = "$want" ]; then
        digests=$((digests + 1))
      else
        failed=$((failed + 1))
        echo "$target: $program case $name gives ${got:-nothing}, natively $want" >&2
      fi
    done < "$reference/$program.digests"
    while read -r name got; do
      awk -v n="$name" '$1 == n {found = 1} END {exit !found}' "$reference/$program.digests" ||
        { failed=$((failed + 1)); echo "$target: $program case $name has no native line" >&2; }
    done < "$out"
  done
}

# How many of exp_bits' arguments get other bits from this target's exp.
count_exp_differences() {
  local target="$1" lines="$build/exp_bits.lines" differ
  "run_$target" "$build/tests/cross/exp_bits$suffix" | tr -d '\r' > "$lines" || true
  differ=$(paste -d ' ' "$reference/exp_bits.lines" "$lines" | awk '$2 != $4 || $1 != $3 {n++} END {print n + 0}')
  echo "$target: exp gives other bits than native's for $differ of $(wc -l < "$reference/exp_bits.lines") arguments"
}

# Adds one unit-test program's counts to passed and failed; a program that
# ends badly without saying what failed counts as one failure.
run_unit() {
  local target="$1" program="$2" log="$build/$(basename "$2").log" status=0
  "run_$target" "$program" > "$log" 2>&1 || status=$?
  local ok bad
  ok=$(sed -n 's/^\[  PASSED  \] \([0-9]*\) tests\{0,1\}\..*/\1/p' "$log")
  bad=$(sed -n 's/^\[  FAILED  \] \([0-9]*\) tests\{0,1\}, listed below:.*/\1/p' "$log")
  passed=$((passed + ${ok:-0}))
  failed=$((failed + ${bad:-0}))
  if [ "$status" -ne 0 ]; then
    [ -z "$bad" ] && failed=$((failed + 1))
    echo "$target: $(basename "$program") failed, full output in $log:" >&2
    { grep -E -A6 'Failure$' "$log" | head -40; grep '^\[  FAILED  \] [A-Z]' "$log"; } >&2 || tail -20 "$log" >&2
  fi
}

# The committed seeds and reproducers; a failed check aborts the replay.
run_corpus() {
  local target="$1" module="$2" inputs=("fuzz/corpus/$2")
  # A harness the configure step skipped (it names each skip and why in the
  # build log: the design functions' need GMP built for the target).
  if [ ! -e "$build/fuzz/${module}_fuzz$suffix" ]; then
    echo "$target: no ${module} harness in this build, its corpus not replayed (see $log)"
    return
  fi
  [ -d "$root/fuzz/regressions/$module" ] && inputs+=("fuzz/regressions/$module")
  local out
  if out=$(cd "$root" && "run_$target" "$build/fuzz/${module}_fuzz$suffix" "${inputs[@]}" 2>&1); then
    replayed=$((replayed + $(grep -o '^[0-9]*' <<< "$(tail -1 <<< "$out")")))
  else
    failed=$((failed + 1))
    echo "$target: ${module} corpus replay failed:" >&2
    tail -20 <<< "$out" >&2
  fi
}

# Each module of the registry linked as a shared library with the module
# flags and, for mx* and mex*, the stand-in host: only mexFunction may leave
# it (MinGW exports every function unless one is marked dllexport).
check_exports() {
  local target="$1" flags link name module exported folder sources
  read -r -a flags <<< "$(sed -n 's/^gnu: *//p' "$root/host/compile_flags.txt")"
  link="link_$target[@]"
  for name in $(awk -f "$root/src/modules.awk" "$root/MODULES"); do
    read -r folder sources <<< "$(awk -v module="$name" -f "$root/src/modules.awk" "$root/MODULES")"
    module="$build/${name}_module.so"
    # shellcheck disable=SC2086  # the sources are words
    if (cd "$root" && "${!link}" "${flags[@]}" -shared -DMEXAPI_STANDIN -Ihost -Icore -Itests/standin -I"$folder" \
          $sources tests/standin/standin.cpp -o "$module") >> "$log" 2>&1 &&
       exported=$("exports_$target" "$module" | tr '\n' ' ') && [ "$exported" = "mexFunction " ]; then
      passed=$((passed + 1))
    else
      failed=$((failed + 1))
      echo "$target: the $name module exports $(wc -w <<< "${exported:-}") symbols, not just mexFunction:" \
           "$(cut -c1-200 <<< "${exported:-?}") (see $log)" >&2
    fi
  done
}

status=0
native_digests || exit 1
for target in "${targets[@]}"; do
  toolchain="toolchain_$target"
  build="$root/build-$target"
  log="$build/build.log"
  suffix=""
  [ "$target" = mingw ] && suffix=".exe"
  started=$SECONDS
  configure_and_build "${!toolchain}" || { echo "$target: build failed, see $log"; status=1; continue; }
  passed=0 failed=0 replayed=0 digests=0
  for program in "$build"/tests/*_unit"$suffix"; do
    run_unit "$target" "$program"
  done
  check_exports "$target"
  for corpus in "$root"/fuzz/corpus/*/; do
    run_corpus "$target" "$(basename "$corpus")"
  done
  compare_digests "$target"
  count_exp_differences "$target"
  echo "$target: $passed passed, $failed failed (unit tests, exports, digests), $replayed fuzz inputs replayed," \
       "$digests sampler digests as native, $((SECONDS - started)) s"
  [ "$failed" -eq 0 ] || status=1
done
exit $status
