#!/usr/bin/env bash
# make package's tarball as a user gets it, installed into a temporary prefix
# (never the user's): it loads, finds its help, passes pkg test, exports only
# mexFunction from each module, gives the CMake build's results bit for bit,
# is not much larger than the CMake build, and runs every help's examples;
# and the version, the names and the layout the texts give are the tree's.
#   tests/package/test_package.sh BUILD
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="$(cd "$1" && pwd)"
version="$(head -1 "$root/VERSION")"
tarball="$build/tessaly-$version.tar.gz"
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT

echo "package $(basename "$tarball") in a private prefix:"
status=0
octave-cli --no-gui --norc --no-history "$here/check_package.m" "$tarball" "$prefix" "$build/mex" "$version" || status=1
modules=$(find "$prefix" -name '*.mex' | sort)
for m in $modules; do
  exported=$(nm -D --defined-only "$m" | awk '{print $3}' | tr '\n' ' ')
  if [ "$exported" = "mexFunction " ]; then
    echo "  $(basename "$m") exports only mexFunction"
  else
    echo "  $(basename "$m") exports: $exported FAILED"; status=1
  fi
done
[ -n "$modules" ] || { echo "  no module installed FAILED"; status=1; }

# The package's build keeps no debug info: its modules within 1.5 times the
# size of the CMake build's.
installed=$(cat $modules /dev/null | wc -c)
cmake_built=$(cat "$build"/mex/*.mex | wc -c)
if awk -v a="$installed" -v b="$cmake_built" 'BEGIN { exit !(b > 0 && a <= 1.5 * b) }'; then verdict=ok; else verdict=FAILED; status=1; fi
printf "  %-66s %s\n" "installed modules $installed bytes, CMake's $cmake_built (at most 1.5x)" "$verdict"

echo "the release's texts and the tree:"
octave-cli --no-gui --norc --no-history "$here/check_release.m" "$root" || status=1

echo "every help's examples, pasted into a fresh Octave in an empty folder:"
octave-cli --no-gui --norc --no-history "$here/check_examples.m" "$prefix" "$root" || status=1
exit $status
