#!/usr/bin/env bash
# The Octave suite (or the files given) once more under valgrind's memcheck,
# with the modules in MEXDIR. Octave's own noise is suppressed by
# valgrind.supp; any other error, or a failed test, fails the run.
#   tests/octave/valgrind.sh MEXDIR [test files...]
# Each file runs in its own valgrind, JOBS of them at once (default: half the
# cores): memcheck runs one thread at a time, so one process for the whole
# suite would leave the machine idle for a quarter of an hour.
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
  # the largest first, so that the longest runs do not start last
  set -- $(ls -S "$here"/test_*.m | grep -vE '/test_(build|help|pool)') $(cd "$mexdir" && ls *.mex | sed 's/\.mex$/.m/') \
    tessaly_selftest.m
fi
jobs="${JOBS:-$(n=$(nproc); echo $(( n > 1 ? n / 2 : 1 )))}"
logs="$mexdir/../valgrind"
rm -rf "$logs"
mkdir -p "$logs"
# valgrind runs one thread at a time: two threads still take every threaded
# path, where the machine's count would only add switches.
export OMP_NUM_THREADS="${OMP_NUM_THREADS:-2}"
export here mexdir logs

# One file: its valgrind log and its Octave output under $logs, named after
# it, and its status in a .status file (99: valgrind found errors).
run_one() {
  local name
  name="$(basename "$1" .m)"
  [ "$(dirname "$1")" != . ] || name="help_$name"
  local status=0 start=$SECONDS
  valgrind --error-exitcode=99 --leak-check=full --errors-for-leak-kinds=definite --show-leak-kinds=definite \
    --keep-debuginfo=yes --num-callers=40 --suppressions="$here/valgrind.supp" --log-file="$logs/$name.log" \
    octave-cli --no-gui --norc --no-history --path "$mexdir" "$here/valgrind_run.m" "$1" \
    >"$logs/$name.out" 2>&1 || status=$?
  echo "$status" >"$logs/$name.status"
  printf '%-28s %4d s  %s  %s\n' "$name" $((SECONDS - start)) "$(grep -E ' [0-9]+ of [0-9]+$' "$logs/$name.out" | awk '{print $(NF-2), "of", $NF}')" \
    "$(grep -E 'ERROR SUMMARY' "$logs/$name.log" | sed 's/^==[0-9]*== //; s/ (suppressed.*//')"
}
export -f run_one
printf '%s\n' "$@" | xargs -P "$jobs" -I{} bash -c 'run_one "$1"' _ {}

status=0
for result in "$logs"/*.status; do
  name="$(basename "$result" .status)"
  code="$(cat "$result")"
  [ "$code" -eq 0 ] && continue
  status=1
  if [ "$code" -eq 99 ]; then
    echo "valgrind found errors in $name; its report, $logs/$name.log:" >&2
    grep -vE "^==[0-9]+== (Copyright|Using Valgrind|Command|Parent PID)" "$logs/$name.log" >&2
  else
    echo "$name failed (status $code); its output, $logs/$name.out:" >&2
    cat "$logs/$name.out" >&2
  fi
done
[ $# -eq "$(ls "$logs"/*.status | wc -l)" ] || { echo "some files did not run" >&2; status=1; }
exit "$status"
