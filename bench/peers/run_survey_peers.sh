#!/usr/bin/env bash
# bench/peers/run_survey_peers.sh MEXDIR: the survey statistician's whole
# job (sizes to targets, working probabilities, one sample's pi_ij and SYG
# estimate, REPLICATES samples each with its HT total and SYG standard
# error) in R's sampling and survey packages and in ours, on the same
# population, in this run, as one table; then our results on R's own
# sample and draws against theirs. PEERS_SURVEY_SIZE="N n" and
# PEERS_SURVEY_REPLICATES change the job (2000 200, 1000).
set -euo pipefail

mexdir=${1:?usage: run_survey_peers.sh MEXDIR}
here=$(cd "$(dirname "$0")" && pwd)
cap=${PEERS_SURVEY_CAP_SECONDS:-1800}
read -r N n <<<"${PEERS_SURVEY_SIZE:-2000 200}"
reps=${PEERS_SURVEY_REPLICATES:-1000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

bash "$here/../../tools/setup.sh" peers
r_times=$(timeout "$cap" Rscript "$here/time_survey.R" "$N" "$n" "$reps" "$work")
read -r r_targets r_working r_pikl r_draw r_estimate r_draws r_estimates s_estimate s_estimates <<<"$r_times"
own=$(timeout "$cap" octave-cli --no-gui --norc --no-history --path "$mexdir" "$here/time_survey.m" "$N" "$n" "$reps" "$work")
read -r o_targets o_working o_draw o_pikl o_estimate o_draws o_estimates o_whole \
        g_targets g_working g_pikl g_total g_syg g_ht g_formula g_rtotals g_rsyg \
        g_stotal g_syg_se g_sht_se g_sreps g_stolerance <<<"$own"

# "1.234" as "1.23 s (456x)" against ours.
cell() { awk -v t="$1" -v o="$2" 'BEGIN { if (t == "-") print "-"; else printf "%.3g s (%.0fx)", t, t / o }'; }
secs() { awk -v t="$1" 'BEGIN { printf "%.3g s", t }'; }
sum() { awk 'BEGIN { s = 0; for (i = 1; i < ARGC; i++) s += ARGV[i]; print s }' "$@"; }

r_whole=$(sum "$r_targets" "$r_working" "$r_pikl" "$r_draw" "$r_estimate" "$r_draws" "$r_estimates")
s_whole=$(sum "$r_targets" "$r_working" "$r_pikl" "$r_draw" "$s_estimate" "$r_draws" "$s_estimates")
echo "| step (N = $N, n = $n) | ours | R sampling | R survey |"
echo "|---|---|---|---|"
echo "| targets: OrrimundTargets, inclusionprobabilities | $(secs "$o_targets") | $(cell "$r_targets" "$o_targets") | - |"
echo "| working p: OrrimundWorking, UPMEpiktildefrompik | $(secs "$o_working") | $(cell "$r_working" "$o_working") | - |"
echo "| one draw: OrrimundSample, UPmaxentropy | $(secs "$o_draw") | $(cell "$r_draw" "$o_draw") | - |"
echo "| pi_ij: the sample's $n x $n (ours), all $N x $N (UPmaxentropypi2) | $(secs "$o_pikl") | $(cell "$r_pikl" "$o_pikl") | - |"
echo "| one estimate, HT total and SYG variance | $(secs "$o_estimate") | $(cell "$r_estimate" "$o_estimate") | $(cell "$s_estimate" "$o_estimate") |"
echo "| $reps draws | $(secs "$o_draws") | $(cell "$r_draws" "$o_draws") | - |"
echo "| their $reps estimates | $(secs "$o_estimates") | $(cell "$r_estimates" "$o_estimates") | $(cell "$s_estimates" "$o_estimates") |"
echo "| the whole job | $(secs "$o_whole") | $(cell "$r_whole" "$o_whole") | $(cell "$s_whole" "$o_whole") |"
echo "Ours: each step and the whole job (run end to end) the median of 5 in one Octave session; the whole"
echo "job computes the sample's pi_ij for the SYG estimate of the one sample, as R's UPmaxentropypi2"
echo "does for all N^2. R: one run of each step (of many calls for those under a second);"
echo "survey's job is sampling's but for the estimates, which survey makes (svydesign with"
echo "pps = ppsmat(pikl, tolerance = 0), svytotal) on sampling's draws and pi_ij."
echo
echo "| ours against | relative gap |"
echo "|---|---|"
echo "| inclusionprobabilities' targets | $g_targets |"
echo "| UPMEpiktildefrompik's working odds (up to a common factor) | $g_working |"
echo "| UPmaxentropypi2's pi_ij of the sample's pairs (absolute) | $g_pikl |"
echo "| HTestimator's total, R's sample | $g_total |"
echo "| varHT(y, pikl, 2), the SYG variance | $g_syg |"
echo "| varHT(y, pikl, 1), the HT form | $g_ht |"
echo "| R's own pi_ij in the SYG formula: that formula against varHT | $g_formula |"
echo "| the $reps replicate totals (largest) | $g_rtotals |"
echo "| their SYG variances (largest) | $g_rsyg |"
echo "| svytotal's total | $g_stotal |"
echo "| svytotal's SE, YG | $g_syg_se |"
echo "| svytotal's SE, HT | $g_sht_se |"
echo "| svytotal's SE, YG, the $reps replicates (largest) | $g_sreps |"
echo "| svytotal's SE, YG at ppsmat's default tolerance 1e-4 | $g_stolerance |"
