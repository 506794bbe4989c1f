#!/usr/bin/env bash
# Runs each module's fuzzer for SECONDS, all at once, from the committed seeds
# and reproducers plus what earlier runs kept in BUILD/corpus/<module>. Crashes go to
# BUILD/artifacts/<module>/; any crash fails the run.
#   fuzz/run.sh BUILD SECONDS [module...]
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$1"
seconds="$2"
shift 2
modules=("$@")
[ ${#modules[@]} -eq 0 ] && modules=(orrimund calvetta)

pids=()
for m in "${modules[@]}"; do
  mkdir -p "$build/corpus/$m" "$build/artifacts/$m"
  inputs=("$build/corpus/$m" "$here/corpus/$m")
  [ -d "$here/regressions/$m" ] && inputs+=("$here/regressions/$m")
  "$build/fuzz/${m}_fuzz" -max_total_time="$seconds" -timeout=20 -print_final_stats=1 \
    -artifact_prefix="$build/artifacts/$m/" "${inputs[@]}" > "$build/fuzz-$m.log" 2>&1 &
  pids+=($!)
done

status=0
for i in "${!modules[@]}"; do
  m="${modules[$i]}"
  if wait "${pids[$i]}"; then
    runs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$build/fuzz-$m.log" | grep -o '[0-9]*$')
    cov=$(grep -E '^#[0-9]+' "$build/fuzz-$m.log" | tail -1 | grep -o 'cov: [0-9]* ft: [0-9]*')
    echo "$m: $runs executions in ${seconds}s, $cov, corpus $(ls "$build/corpus/$m" | wc -l) inputs"
  else
    status=1
    echo "$m: FAILED, see $build/fuzz-$m.log and $build/artifacts/$m/" >&2
    grep -E -A25 'ERROR|fuzz check failed|runtime error' "$build/fuzz-$m.log" | head -60 >&2
  fi
done
exit $status
