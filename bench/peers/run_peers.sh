#!/usr/bin/env bash
# bench/peers/run_peers.sh MEXDIR: Orrimund beside what one would use
# instead (Octave's nchoosek, Python's itertools.combinations through
# numpy.fromiter, R's combn) on the same cases, one after another in this
# run, as one table. Each tool gets at most CAP seconds per case.
set -euo pipefail

mexdir=${1:?usage: run_peers.sh MEXDIR}
here=$(cd "$(dirname "$0")" && pwd)
cap=${PEERS_CAP_SECONDS:-60}
# Debian's interpreter, which python3-numpy serves (another python3 may come first on PATH).
python=/usr/bin/python3
[ -x "$python" ] || python=python3

# Seconds for one tool on one case; "> CAP s" when it ran out of time.
time_tool() {
  local tool=$1 cls=$2 n=$3 k=$4 out status=0
  case $tool in
    Orrimund|nchoosek)
      out=$(timeout "$cap" octave-cli --no-gui --norc --no-history --path "$mexdir" "$here/time_octave.m" \
            "$tool" "$cls" "$n" "$k" 2>/dev/null) || status=$? ;;
    itertools) out=$(timeout "$cap" "$python" "$here/time_itertools.py" "$cls" "$n" "$k" 2>/dev/null) || status=$? ;;
    combn) out=$(timeout "$cap" Rscript "$here/time_combn.R" "$cls" "$n" "$k" 2>/dev/null) || status=$? ;;
  esac
  if [ $status -eq 0 ]; then echo "$out"; elif [ $status -eq 124 ]; then echo "> $cap s"; else echo "failed ($status)"; fi
}

rows_of() { "$python" -c "import math, sys; print(math.comb(int(sys.argv[1]), int(sys.argv[2])))" "$1" "$2"; }

# "1.234" as "1.23 s (6.0x)" against Orrimund's time; a capped or failed run as it is.
cell() {
  case $1 in
    [0-9]*) awk -v t="$1" -v o="$2" 'BEGIN { printf "%.3g s (%.1fx)", t, t / o }' ;;
    *) echo "$1" ;;
  esac
}

# The peers are for this benchmark only: installed here, never for the tests.
bash "$here/../../tools/setup.sh" peers
cases=("double 100 4" "double 30 8" "double 5001 5000" "int32 1100 3")
echo "| X, K | rows | Orrimund | nchoosek | itertools + numpy | R combn |"
echo "|---|---|---|---|---|---|"
for c in "${cases[@]}"; do
  read -r cls n k <<<"$c"
  label="1:$n, $k"
  [ "$cls" = double ] || label="$cls(1:$n), $k"
  own=$(time_tool Orrimund "$cls" "$n" "$k")
  [[ $own == [0-9]* ]] || { echo "Orrimund on $label: $own" >&2; exit 1; }
  row="| $label | $(rows_of "$n" "$k") | $(awk -v t="$own" 'BEGIN { printf "%.3g s", t }')"
  for tool in nchoosek itertools combn; do
    row+=" | $(cell "$(time_tool "$tool" "$cls" "$n" "$k")" "$own")"
  done
  echo "$row |"
done
echo "Each time is the median of up to three runs (fewer once 10 s are spent), in"
echo "parentheses as a multiple of Orrimund's; every tool builds the whole matrix."
bash "$here/run_design_peers.sh" "$mexdir"
bash "$here/run_survey_peers.sh" "$mexdir"
