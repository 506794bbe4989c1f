## octave-cli time_survey.m N n REPLICATES DIR: the job time_survey.R ran,
## ours, on the population it wrote to DIR: each step's seconds and the
## whole job's, each the median of 5 runs; then our results on R's own
## sample and draws against R's sampling and survey packages. Prints one
## line: the seven steps' seconds, the whole job's, then the gaps.
args = argv ();
N = str2double (args{1}); n = str2double (args{2}); reps = str2double (args{3}); dir = args{4};
get = @(name) fread (fopen (fullfile (dir, name)), Inf, "double");
x = get ("x.bin");  y = get ("y.bin");
function t = median_of_5 (f)
  t = zeros (1, 5);
  for r = 1:5, t0 = tic; f (); t(r) = toc (t0); endfor
  t = median (t);
endfunction
function job (x, y, n, reps)
  pik = OrrimundTargets (x, n);
  p = OrrimundWorking (pik, n);
  units = OrrimundSample (p, n, 1, 1);
  [~, pikl] = OrrimundInclusion (p, n, units);
  [total, se] = OrrimundEstimate (p, n, units, y, "Given", "working");
  [T, S] = OrrimundEstimate (p, n, OrrimundSample (p, n, reps, 2), y, "Given", "working");
endfunction
pik = OrrimundTargets (x, n);
p = OrrimundWorking (pik, n);
units = OrrimundSample (p, n, 1, 1);
R = OrrimundSample (p, n, reps, 2);
t = [median_of_5(@() OrrimundTargets (x, n)), median_of_5(@() OrrimundWorking (pik, n)), ...
     median_of_5(@() OrrimundSample (p, n, 1, 1)), median_of_5(@() nthargout (2, @OrrimundInclusion, p, n, units)), ...
     median_of_5(@() OrrimundEstimate (p, n, units, y, "Given", "working")), ...
     median_of_5(@() OrrimundSample (p, n, reps, 2)), median_of_5(@() OrrimundEstimate (p, n, R, y, "Given", "working"))];
whole = median_of_5 (@() job (x, y, n, reps));

## Against R, on R's own sample and draws.
relative = @(a, b) max (abs (a(:) ./ b(:) - 1));
gaps.targets = relative (pik, get ("pik.bin"));
w = get ("working.bin");  free = pik > 0 & pik < 1;
gaps.working = relative (p(free) ./ (1 - p(free)) / (p(find (free, 1)) / (1 - p(find (free, 1)))), ...
                         w(free) ./ (1 - w(free)) / (w(find (free, 1)) / (1 - w(find (free, 1)))));
s = get ("units.bin")';  k = numel (s);
Rpikl = reshape (get ("pikl.bin"), k, k);
[~, ours] = OrrimundInclusion (p, n, s);
gaps.pikl = max (abs (ours(:) - Rpikl(:)));
estimate = get ("estimate.bin");  # total, SYG variance, HT variance
[total, se, info] = OrrimundEstimate (p, n, s, y, "Given", "working");
[~, ~, ht] = OrrimundEstimate (p, n, s, y, "Given", "working", "Variance", "ht");
gaps.total = relative (total, estimate(1));
gaps.syg = relative (info.variance, estimate(2));
gaps.ht = relative (ht.variance, estimate(3));
## The same SYG formula with R's pi_ij: what R's pi_ij alone moves.
u = y(s) ./ pik(s);  W = (pik(s) * pik(s)' - Rpikl) ./ Rpikl;
plain = sum (sum (triu (W .* (u - u') .^ 2, 1)));
gaps.formula = relative (plain, estimate(2));
draws = reshape (get ("draws.bin"), n, reps)';
replicates = reshape (get ("replicates.bin"), reps, 2);
[T, ~, rinfo] = OrrimundEstimate (p, n, draws, y, "Given", "working");
gaps.replicateTotals = relative (T, replicates(:, 1));
gaps.replicateSyg = relative (rinfo.variance, replicates(:, 2));
survey = get ("survey.bin");  # total, SE (YG), total, SE (HT), total, SE (YG at ppsmat's default tolerance)
surveyReplicates = reshape (get ("survey_replicates.bin"), reps, 2);
gaps.surveyTotal = relative (total, survey(1));
gaps.surveyYG = relative (se, survey(2));
gaps.surveyHT = relative (sqrt (ht.variance), survey(4));
gaps.surveyReplicates = relative (sqrt (rinfo.variance), surveyReplicates(:, 2));
gaps.surveyTolerance = relative (se, survey(6));
printf ("%g ", t, whole);
for name = fieldnames (gaps)'
  printf ("%.1e ", gaps.(name{1}));
endfor
printf ("\n");
