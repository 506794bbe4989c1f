#!/usr/bin/env bash
# Runs each module's fuzzer for SECONDS, all at once, on JOBS workers each
# (libFuzzer's -fork; default 1), from the committed seeds and reproducers
# plus what earlier runs kept in BUILD/corpus/<module>. Crashes go to
# BUILD/artifacts/<module>/; any crash fails the run.
#   fuzz/run.sh BUILD SECONDS [JOBS [module...]]
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$1"
seconds="$2"
jobs="${3:-1}"
shift $(($# < 3 ? $# : 3))
modules=("$@")
# By default every harness the build has.
if [ ${#modules[@]} -eq 0 ]; then
  for harness in "$build"/fuzz/*_fuzz; do
    modules+=("$(basename "$harness" _fuzz)")
  done
fi
fork=()
[ "$jobs" -gt 1 ] && fork=(-fork="$jobs")

start() {
  local m="$1"
  mkdir -p "$build/corpus/$m" "$build/artifacts/$m"
  local inputs=("$build/corpus/$m" "$here/corpus/$m")
  [ -d "$here/regressions/$m" ] && inputs+=("$here/regressions/$m")
  "$build/fuzz/${m}_fuzz" "${fork[@]}" -max_total_time="$seconds" -timeout=20 -print_final_stats=1 \
    -artifact_prefix="$build/artifacts/$m/" "${inputs[@]}" > "$build/fuzz-$m.log" 2>&1
}

pids=()
for m in "${modules[@]}"; do
  start "$m" &
  pids+=($!)
done

# One process prints its executions in its final stats; the parent of forked
# workers prints the sum so far at the head of each status line (#N: cov: ...).
executions() {
  local log="$1"
  if [ "$jobs" -gt 1 ]; then
    grep -oE '^#[0-9]+:' "$log" | tail -1 | tr -d '#:'
  else
    grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | grep -o '[0-9]*$'
  fi
}

status=0
for i in "${!modules[@]}"; do
  m="${modules[$i]}"
  log="$build/fuzz-$m.log"
  wait "${pids[$i]}"
  code=$?
  # A run that reached its end, kept no input and still exited non-zero
  # (seen once under heavy load, with nothing in its log) runs once more;
  # anything it keeps, or a second such exit, fails.
  if [ $code -ne 0 ] && [ -z "$(ls -A "$build/artifacts/$m")" ] && grep -q '^Done [0-9]* runs in' "$log"; then
    echo "$m: exit status $code after a finished run with no input kept; running it once more" >&2
    start "$m"
    code=$?
  fi
  if [ $code -eq 0 ]; then
    cov=$(grep -E '^#[0-9]+' "$log" | tail -1 | grep -o 'cov: [0-9]* ft: [0-9]*')
    echo "$m: $(executions "$log") executions in ${seconds}s on $jobs worker(s), $cov," \
         "corpus $(ls "$build/corpus/$m" | wc -l) inputs"
  else
    status=1
    echo "$m: FAILED (exit status $code), see $log and $build/artifacts/$m/" >&2
    grep -E -A25 'ERROR|fuzz check failed|runtime error' "$log" | head -60 >&2
  fi
done
exit $status
