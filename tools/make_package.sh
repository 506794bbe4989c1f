#!/usr/bin/env bash
# The Octave package is the repository itself: BUILD/tessaly-VERSION.tar.gz
# is git archive of HEAD, with the tracked files' uncommitted changes
# (git stash create), so that what is tested is what is checked out.
# New files count once they are added (git add).
#   tools/make_package.sh BUILD
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
mkdir -p "$1"
build="$(cd "$1" && pwd)"
version="$(head -1 "$root/VERSION")"
tarball="$build/tessaly-$version.tar.gz"
tree="$(git -C "$root" stash create)"
if [ -n "$tree" ]; then
  echo "package of HEAD with the uncommitted changes to tracked files"
fi
git -C "$root" archive --format=tar.gz --prefix="tessaly-$version/" -o "$tarball" "${tree:-HEAD}"
echo "wrote $tarball"
