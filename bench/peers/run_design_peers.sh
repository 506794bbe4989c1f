#!/usr/bin/env bash
# bench/peers/run_design_peers.sh MEXDIR: OrrimundInclusion (pi, pi_ij) and
# OrrimundWorking beside R's sampling package (UPMEpikfromq(UPMEqfromw(w, n)),
# UPmaxentropypi2, UPMEpiktildefrompik) on the same pik, in this run, as one
# table; then the sizes where sampling fails, checked by a second method.
set -euo pipefail

mexdir=${1:?usage: run_design_peers.sh MEXDIR}
here=$(cd "$(dirname "$0")" && pwd)
cap=${PEERS_CAP_SECONDS:-600}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# R's seconds against ours; NA where sampling stopped with an error, CAP where it ran out of time.
ratio() {
  awk -v r="$1" -v o="$2" -v cap="$cap" \
    'BEGIN { if (r == "NA") print "failed"; else if (r == "CAP") printf "> %s s", cap; else printf "%.3g s (%.0fx)", r, r / o }'
}

echo "| N, n | pi: ours | R | pi_ij: ours | R | working p: ours | R | pi vs R | pi_ij vs R | working p vs R | pi(p) vs pik | sum(pi) vs n |"
echo "|---|---|---|---|---|---|---|---|---|---|---|---|"
# PEERS_DESIGN_SIZES="1000,100 5000,500" runs only those rows.
sizes=${PEERS_DESIGN_SIZES:-"1000,100 5000,500 10000,1000 100000,10000"}
for c in $sizes; do
  c=${c/,/ }
  read -r N n <<<"$c"
  rm -f "$work"/*.bin
  status=0
  r_times=$(timeout "$cap" Rscript "$here/time_design.R" "$N" "$n" "$work" 2>/dev/null) || status=$?
  [ $status -eq 124 ] && r_times="CAP CAP CAP"
  [ -n "$r_times" ] || r_times="NA NA NA"
  read -r r_pi r_pi2 r_work <<<"$r_times"
  [ -f "$work/pik.bin" ] || Rscript -e "x <- ((((1:$N) * 7919) %% 1000) + 1) / 1000; writeBin($n * x / sum(x), '$work/pik.bin')"
  read -r o_pi o_pi2 o_work g_pi g_pikl g_work g_own g_sum < <(timeout "$cap" octave-cli --no-gui --norc --no-history \
      --path "$mexdir" "$here/time_design.m" "$N" "$n" "$work")
  row="| $N, $n | $(printf '%.3g s' "$o_pi") | $(ratio "$r_pi" "$o_pi")"
  if [ "$o_pi2" = NaN ]; then row+=" | - | -"; else row+=" | $(printf '%.3g s' "$o_pi2") | $(ratio "$r_pi2" "$o_pi2")"; fi
  row+=" | $(printf '%.3g s' "$o_work") | $(ratio "$r_work" "$o_work") | $g_pi | $g_pikl | $g_work | $g_own | $g_sum |"
  echo "$row"
done
echo "R's times in parentheses as a multiple of ours; to N = 2000 each of ours is the best of ten and each of R's the best of three;"
echo "past that ours the best of three (one run past N = 10000) and R's one run. pi vs R: pi from"
echo "R's own working p, relative; pi_ij vs R: absolute; working p vs R: relative. pi(p) vs pik: our pi of"
echo "our working p against the target, relative; sum(pi) vs n, relative. pi_ij is not asked past N = 2000."

# OrrimundSample beside R's UPmaxentropy, one sample a call as a user makes
# them; ours takes the working p from pik first, as each of R's calls does.
calls=${PEERS_SAMPLE_CALLS:-1000}  # 0 leaves the draws out
if [ "$calls" -gt 0 ]; then
  rm -f "$work"/*.bin
  status=0
  r_draws=$(timeout "$cap" Rscript "$here/time_sample.R" 1000 100 "$calls" "$work" 2>/dev/null) || status=$?
  [ $status -eq 124 ] && r_draws=CAP
  [ -n "$r_draws" ] || r_draws=NA
  read -r o_draws z_own z_r < <(timeout "$cap" octave-cli --no-gui --norc --no-history \
      --path "$mexdir" "$here/time_sample.m" 1000 100 "$calls" "$work")
  echo
  echo "| N, n | $calls draws: ours | R: $calls calls of UPmaxentropy | sum(z^2)/N: ours | R |"
  echo "|---|---|---|---|---|"
  echo "| 1000, 100 | $(printf '%.3g s' "$o_draws") | $(ratio "$r_draws" "$o_draws") | $z_own | $z_r |"
  echo "Ours is the best of three, OrrimundWorking(pik, n) included. z: each item's count in the draws against"
  echo "calls * pik over its binomial deviation; sum(z^2)/N is 1 within a few sqrt(2/N) = 0.045 for exact draws."
fi
