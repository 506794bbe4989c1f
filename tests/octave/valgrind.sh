#!/usr/bin/env bash
# The Octave suite (or the files given) once more under valgrind's memcheck,
# with the modules in MEXDIR. Octave's own noise is suppressed by
# valgrind.supp; any other error, or a failed test, fails the run.
#   tests/octave/valgrind.sh MEXDIR [test files...]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
mexdir="$(cd "$1" && pwd)"
shift
# By default every test file and the help files' tests, but the build's
# (which compiles, and calls the modules it built as the rest of the suite
# does), the help's (lookfor reads every help text on the path, which takes
# minutes under valgrind and runs none of our code) and the pool's (its
# work runs in worker processes valgrind does not follow, and the parallel
# package's own exit handlers read freed memory).
if [ $# -eq 0 ]; then
  set -- $(ls "$here"/test_*.m | grep -vE '/test_(build|help|pool)') $(cd "$mexdir" && ls *.mex | sed 's/\.mex$/.m/') \
    tessaly_selftest.m
fi
log="$mexdir/../valgrind.log"
# valgrind runs one thread at a time: two threads still take every threaded
# path, where the machine's count would only add switches.
export OMP_NUM_THREADS="${OMP_NUM_THREADS:-2}"
status=0
valgrind --error-exitcode=99 --leak-check=full --errors-for-leak-kinds=definite --show-leak-kinds=definite \
  --keep-debuginfo=yes --num-callers=40 --suppressions="$here/valgrind.supp" --log-file="$log" \
  octave-cli --no-gui --norc --no-history --path "$mexdir" "$here/valgrind_run.m" "$@" || status=$?
grep -E "ERROR SUMMARY|definitely lost:" "$log" | sed 's/^==[0-9]*== //'
if [ "$status" -eq 99 ]; then
  echo "valgrind found errors; the full report is in $log:" >&2
  grep -vE "^==[0-9]+== (Copyright|Using Valgrind|Command|Parent PID)" "$log" >&2
fi
exit "$status"
