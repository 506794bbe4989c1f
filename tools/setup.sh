#!/usr/bin/env bash
# Installs what one need of the Makefile takes on a fresh Debian machine when
# run as root; otherwise names exactly what is missing.
#   tools/setup.sh demo    compiler, CMake, Octave: build the modules, make demo, make package
#   tools/setup.sh test    all of make test: unit tests, sanitizers, fuzzers, valgrind,
#                          benchmarks' build, the aarch64 and Windows cross runs
#   tools/setup.sh bench   make bench
#   tools/setup.sh peers   make bench-peers: the peers' Python with numpy and R, never for the tests
set -euo pipefail

demo=(cmake make g++ octave liboctave-dev)
bench=("${demo[@]}" libbenchmark-dev)
test=("${bench[@]}" gnuplot-nox libgmp-dev googletest libgtest-dev clang libclang-rt-14-dev llvm-14 valgrind octave-parallel
      g++-aarch64-linux-gnu qemu-user g++-mingw-w64-x86-64-posix wine64)
peers=(python3-numpy r-base-core r-cran-sampling r-cran-survey)

need="${1:-test}"
case "$need" in
  demo) packages=("${demo[@]}") ;;
  bench) packages=("${bench[@]}") ;;
  test) packages=("${test[@]}") ;;
  peers) packages=("${peers[@]}") ;;
  *) echo "usage: tools/setup.sh [demo|test|bench|peers]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "Missing packages for $need: ${missing[*]}" >&2
  echo "Install them with: sudo apt-get update && sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
echo "Installing for $need: ${missing[*]}"
apt-get update -qq
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
