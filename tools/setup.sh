#!/usr/bin/env bash
# Installs what the build, tests and benchmarks need on a fresh Debian
# machine when run as root; otherwise names exactly what is missing.
# `setup.sh PACKAGE...` does the same for the packages named instead.
set -euo pipefail

packages=(cmake make g++ octave liboctave-dev googletest libgtest-dev libbenchmark-dev
          clang libclang-rt-14-dev llvm-14 valgrind)
[ $# -eq 0 ] || packages=("$@")

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "Missing packages: ${missing[*]}" >&2
  echo "Install them with: sudo apt-get update && sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
echo "Installing: ${missing[*]}"
apt-get update -qq
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
