#!/usr/bin/env bash
# Line and branch coverage of orrimund/, calvetta/, core/ and host/ from the
# unit and differential tests and the fuzz corpus (committed seeds and
# reproducers, plus any corpus directories given), with clang's source-based
# coverage. A report, not a gate.
#   [JOBS=N] tools/coverage.sh [BUILD [CORPUS_DIR...]]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(realpath -m "${1:-build-cov}")"
[ $# -gt 0 ] && shift
jobs="${JOBS:-$(nproc)}"

cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS="-fprofile-instr-generate -fcoverage-mapping" \
  -DWITH_OCTAVE=OFF -DWITH_BENCH=OFF -DWITH_TESTS=ON -DWITH_FUZZ=OFF
cmake --build "$build" -j "$jobs"

rm -rf "$build/profiles"
mkdir -p "$build/profiles"
export LLVM_PROFILE_FILE="$build/profiles/%p-%m.profraw"
ctest --test-dir "$build" --output-on-failure -j "$jobs"
for dir in "$@"; do
  for m in orrimund calvetta; do
    [ -d "$dir/$m" ] && "$build/fuzz/${m}_fuzz" "$dir/$m"
  done
done

llvm-profdata-14 merge -sparse "$build"/profiles/*.profraw -o "$build/coverage.profdata"
objects=("$build/tests/orrimund_unit" -object "$build/tests/calvetta_unit"
         -object "$build/fuzz/orrimund_fuzz" -object "$build/fuzz/calvetta_fuzz")
for subsystem in orrimund calvetta core host; do
  echo "== $subsystem/"
  llvm-cov-14 report "${objects[@]}" -instr-profile="$build/coverage.profdata" "$root/$subsystem"
done
llvm-cov-14 show "${objects[@]}" -instr-profile="$build/coverage.profdata" -format=html \
  -show-branches=count -output-dir="$build/coverage-html" "$root/orrimund" "$root/calvetta" "$root/core" "$root/host"
echo "Annotated sources: $build/coverage-html/index.html"
