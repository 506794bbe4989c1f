function varargout = OrrimundEstimate(varargin)
%ORRIMUNDESTIMATE  Horvitz-Thompson estimate of a total, its standard error and variance, from samples of the conditional Poisson design.
%
%   Examples
%      x = (1:20)';  y = 3 * x + mod(7 * x, 5);        % sizes, and the values to total
%      pik = OrrimundTargets(x, 5);                    % inclusion probabilities
%      p = OrrimundWorking(pik, 5);                    % the design's working probabilities
%      units = OrrimundSample(p, 5, 1, 7);             % one sample: 5 unit numbers
%      [total, se] = OrrimundEstimate(p, 5, units, y, 'Given', 'working')
%      sum(y)                                          % the total estimated: 670
%      % The same from the targets, y given for the sample's units alone:
%      [total, se] = OrrimundEstimate(pik, 5, units, y(units), 'Given', 'inclusion')
%      % 1000 replicate samples: the totals centre on sum(y), se on their spread
%      R = OrrimundSample(p, 5, 1000, 1);
%      [T, S] = OrrimundEstimate(p, 5, R, y, 'Given', 'working');
%      [mean(T), std(T), sqrt(mean(S .^ 2))]
%      % The Hajek (ratio) mean, and the variance that needs no pi_ij:
%      [~, ~, info] = OrrimundEstimate(p, 5, units, y, 'Given', 'working', 'Variance', 'hajek');
%      [info.hajekMean, info.hajekSE]
%
%   [total, se] = OrrimundEstimate(p, K, units, y, 'Given', g) returns the
%   Horvitz-Thompson estimate of the total of y over the population,
%   sum over the sample of y / pik, and its standard error, from samples of
%   size K of the conditional Poisson (maximum-entropy) design that
%   OrrimundSample draws: each unit j drawn independently with chance p(j),
%   the draw kept when exactly K occur. pik are that design's inclusion
%   probabilities (OrrimundInclusion).
%
%   'Given' says what the vector is, and has no default, since either
%   reading of it is a valid design and the wrong one gives wrong estimates
%   silently:
%      'working'    p, the working probabilities the sample was drawn with
%                   (OrrimundWorking's output; what OrrimundSample takes by
%                   default);
%      'inclusion'  pik, the target inclusion probabilities (summing to K,
%                   as OrrimundTargets gives them); the working
%                   probabilities are found from them as OrrimundWorking
%                   finds them, units at 0 and 1 kept there.
%   The difference is not small: with x = (1:20)' and pik = 10 * x / sum(x),
%   the design with working probabilities pik includes unit 1 only 0.884
%   times as often as pik(1) says (OrrimundInclusion(pik, 10) ./ pik).
%
%   units is one sample, a 1-by-K row, or m samples, the m-by-K matrix
%   OrrimundSample returns; each row K distinct unit numbers from 1 to
%   d = numel(p), holding every unit with p = 1 (they are in every sample)
%   and none with p = 0 (never drawn). y has one column for each variable,
%   and either d rows, every unit's value as in a simulation, or, for one
%   sample, K rows, the values of its units in the order of units (a y
%   with d rows is read by unit, even where d = K). Any real numeric class
%   or logical, converted to double; y must be finite. total and se are
%   m-by-q for q variables, a row for each sample.
%
%   [total, se, info] = OrrimundEstimate(...) also returns a struct:
%      info.mean       total / d, the mean over all d units;
%      info.hajekMean  the Hajek (ratio) mean, total / sum(1 ./ pik) over
%                      the sample: the mean over the units with p > 0;
%      info.hajekSE    its standard error, the same variance form taken of
%                      z = (y - hajekMean) / sum(1 ./ pik) in place of y
%                      (its linearisation);
%      info.variance   the variance estimate, se .^ 2 where it is not
%                      negative (only the 'ht' form can be);
%      info.pik        the inclusion probabilities of units, m-by-K;
%      info.method     the variance form used.
%   info.mean, hajekMean, hajekSE and variance are m-by-q like total.
%
%   'Variance' picks the variance estimator; with u = y ./ pik over the
%   sample's units, pik_ij the joint inclusion probabilities, the sums over
%   its units of p < 1:
%      'syg'    (default) Sen-Yates-Grundy: the sum over pairs i < j of
%               (pik_i pik_j - pik_ij) / pik_ij (u_i - u_j)^2. Unbiased for
%               the design's variance of total, and never negative: every
%               conditional Poisson design has pik_ij < pik_i pik_j.
%      'ht'     the Horvitz-Thompson form: the sum of (1 - pik_i) u_i^2
%               plus the sum over i ~= j of (pik_ij - pik_i pik_j) / pik_ij
%               u_i u_j. Unbiased too, but it can be negative (se is then
%               NaN, info.variance keeps it), and it is far from zero where
%               y is nearly proportional to pik, where the true variance is
%               small.
%      'hajek'  Hajek's approximation for maximum-entropy designs, which
%               needs no pik_ij: n / (n - 1) times the sum of (1 - pik_i)
%               (u_i - A)^2, A = sum((1 - pik) .* u) / sum(1 - pik), n the
%               sample's units of p < 1. O(K) a sample. Close to 'syg'
%               where D = sum(pik .* (1 - pik)) over the population is
%               large, its relative error of the order 1 / D; biased for
%               small samples and designs with many pik near 1.
%   Units with p = 1 add y to the total and nothing to any variance. With
%   no other units (K equal to the count of p == 1) the total is exact and
%   se 0; with one other unit no variance can be estimated (a pair of them
%   is never drawn together) and se is NaN. Units with p = 0 are never
%   drawn: total is unbiased for the total over the units with p > 0, and
%   a unit of size 0 (pik 0 from OrrimundTargets) is not estimated.
%
%   Method. pik of the units are OrrimundInclusion's, bit for bit, and
%   pik_ij of each pair of a sample's units is what OrrimundInclusion(p, K,
%   units) gives for it, made as the pair is met and never kept: the k-by-k
%   block of a sample is never formed. A design's sums are made once for
%   all its samples. The estimates are exact but for rounding: pik_ij to the
%   bound OrrimundInclusion's help states, and pik_i pik_j - pik_ij then
%   loses about log2(pik_ij / (pik_i pik_j - pik_ij)) bits more, the same
%   for any method that forms that difference.
%
%   Cost. pik as OrrimundInclusion's, O(d K) time, but only for the units
%   the samples hold; then, for 'syg' and 'ht', O(K^2) for each sample
%   (O(1) for most pairs, O(K) at most for the pairs of close odds), and
%   O(K) for 'hajek'. Memory O(sqrt(d) K) for each thread, as
%   OrrimundInclusion's pik, and O(m K) for the samples. Measured here
%   (make bench and make bench-peers, 8 threads, on a shared machine): at
%   d = 2000, K = 200, one sample in about 1.5 ms and 1000 samples in about
%   0.07 s (0.015 s with 'hajek'), where R's sampling package took 3.1 s
%   for the 1000 estimates given pik_ij and 556 s to draw the samples; at
%   d = 1e5, K = 1e4, one sample's exact SYG standard error in about 1.1 s,
%   for sizes from a continuous law and in 10 tied classes alike, with 0.5
%   GB of memory at its peak.
%
%   Threads. The pairs of each sample are shared among threads in tasks of
%   whole rows, each task's sums added in the order of the tasks, so the
%   results are the same bits for any number of threads (OMP_NUM_THREADS
%   in Octave, maxNumCompThreads in MATLAB). Ctrl-C ends a long call with
%   Korvel:Tessaly:Interrupted.
%
%   Errors (identifier, message), checked in this order:
%      Korvel:Tessaly:BadNInput  4 inputs and the option Given required.
%      Korvel:Tessaly:BadNInput  At most 3 outputs allowed.
%      Korvel:Tessaly:BadPInput  Input p must be a full real numerical vector.
%                                (char, cell, struct, sparse, complex p)
%      Korvel:Tessaly:BadPInput  Input p must be a vector.
%      Korvel:Tessaly:BadNInput  Input K must be a numerical scalar.
%      Korvel:Tessaly:BadKInput  Input K must be a non-negative whole number.
%      Korvel:Tessaly:BadPInput  Input p must not hold NaN.
%      Korvel:Tessaly:BadPInput  Input p must lie in [0, 1].
%      Korvel:Tessaly:BadKInput  Input K is smaller than the number of items with p = 1.
%      Korvel:Tessaly:BadKInput  Input K is larger than the number of items with p > 0.
%      Korvel:Tessaly:BadUnitsInput  Input units must be a full real numerical matrix.
%      Korvel:Tessaly:BadUnitsInput  Input units must have K columns.
%      Korvel:Tessaly:BadUnitsInput  Input units must hold whole numbers from 1 to numel(p).
%      Korvel:Tessaly:BadUnitsInput  Input units must not repeat a unit within a sample.
%      Korvel:Tessaly:BadUnitsInput  Input units must not hold a unit with p = 0.
%      Korvel:Tessaly:BadUnitsInput  Input units must hold every unit with p = 1 in each sample.
%      Korvel:Tessaly:BadYInput  Input y must be a full real numerical matrix.
%      Korvel:Tessaly:BadYInput  Input y must have numel(p) rows, or K rows for one sample.
%      Korvel:Tessaly:BadYInput  Input y must be finite.
%      Korvel:Tessaly:BadOption  Options must come in name/value pairs.
%      Korvel:Tessaly:BadOption  Each option name must be a character row.
%      Korvel:Tessaly:UnknownOption  Unknown option 'NAME': the options are Given and Variance.
%                                (NAME: the name given, its first 64 characters
%                                and ... where longer)
%      Korvel:Tessaly:BadOptionValue  Given must be 'working' or 'inclusion'.
%      Korvel:Tessaly:BadOptionValue  Variance must be 'syg', 'ht' or 'hajek'.
%      Korvel:Tessaly:MissingOption  Option Given is required: 'working' or 'inclusion'.
%   where Given is 'inclusion', as OrrimundWorking checks pik:
%      Korvel:Tessaly:BadPInput  Input p must sum to K.
%      Korvel:Tessaly:BadPInput  Input p scaled to sum K reaches 1 outside the items with p = 1.
%      Korvel:Tessaly:NotConverged  Working probabilities did not converge.
%   and while computing:
%      Korvel:Tessaly:NoMemory   Cannot get memory for the ... (where a host returns)
%      Korvel:Tessaly:Interrupted  The call was interrupted.
%
%   See also OrrimundSample, OrrimundInclusion, OrrimundTargets, OrrimundWorking.

  error('Korvel:Tessaly:NotBuilt', 'OrrimundEstimate is not built yet: run tessaly_build in the tessaly sources, or in Octave install the tessaly package (pkg install).');
end

%!function [S, P] = every_sample (p, k)
%!  ## Every K-subset of positive probability, with it.
%!  [S, P] = Orrimund (1:numel (p), k, p);
%!  S = S(P > 0, :);  P = P(P > 0);
%!endfunction

%!test  # over every sample: the total and both variance forms unbiased
%! p = [0.9; 0.5; 0.2; 0.1; 0.65; 1; 0; 0.4];
%! y = [3 1; 7 2; 2 0; 5 1; 1 3; 4 4; 9 9; 6 2];
%! k = 4;
%! [S, P] = every_sample (p, k);
%! [pik, pikl] = OrrimundInclusion (p, k);
%! keep = pik > 0;
%! u = y(keep, :) ./ pik(keep);
%! D = pik(keep) * pik(keep)' - pikl(keep, keep);
%! truth = zeros (1, 2);
%! for v = 1:2
%!   gaps = u(:, v) - u(:, v)';
%!   truth(v) = sum (sum (triu (D .* gaps .^ 2, 1)));
%! endfor
%! [T, ~, info] = OrrimundEstimate (p, k, S, y, "Given", "working");
%! assert (P' * T, sum (y(keep, :)), -1e-13);
%! assert (P' * info.variance, truth, -1e-10);
%! [~, ~, ht] = OrrimundEstimate (p, k, S, y, "Given", "working", "Variance", "ht");
%! assert (P' * ht.variance, truth, -1e-10);
%! assert (info.pik, pik(S));

%!test  # one sample against the formulas with the full pik_ij
%! rand ("seed", 4);
%! d = 40;  k = 8;
%! p = 0.05 + 0.4 * rand (d, 1);  p(3) = 1;
%! y = 10 * p + rand (d, 1);
%! units = OrrimundSample (p, k, 1, 3);
%! [pik, pikl] = OrrimundInclusion (p, k);
%! s = units';  u = y(s) ./ pik(s);  f = pik(s) < 1;
%! W = (pik(s) * pik(s)' - pikl(s, s)) ./ pikl(s, s);
%! syg = sum (sum (triu (W .* (u - u') .^ 2, 1)));
%! ht = sum ((1 - pik(s)) .* u .^ 2) - sum (sum (W .* (u * u') .* ! eye (k)));
%! A = sum ((1 - pik(s(f))) .* u(f)) / sum (1 - pik(s(f)));
%! hajek = nnz (f) / (nnz (f) - 1) * sum ((1 - pik(s(f))) .* (u(f) - A) .^ 2);
%! [total, se] = OrrimundEstimate (p, k, units, y, "Given", "working");
%! assert (total, sum (u), -1e-14);
%! assert (se, sqrt (syg), -1e-10);
%! [~, ~, info] = OrrimundEstimate (p, k, units, y, "Given", "working", "Variance", "ht");
%! assert (info.variance, ht, -1e-9);
%! [~, se] = OrrimundEstimate (p, k, units, y, "Given", "working", "Variance", "hajek");
%! assert (se, sqrt (hajek), -1e-12);

%!test  # Given 'inclusion' is OrrimundWorking first; y by unit or by place; several variables
%! x = (1:30)';  pik = OrrimundTargets (x, 6);  p = OrrimundWorking (pik, 6);
%! y = [x.^2, sqrt(x)];
%! units = OrrimundSample (p, 6, 1, 5);
%! [t1, s1, i1] = OrrimundEstimate (p, 6, units, y, "Given", "working");
%! [t2, s2, i2] = OrrimundEstimate (pik, 6, units, y(units, :), "given", "Inclusion");
%! assert (t2, t1);  assert (s2, s1);  assert (i2.hajekSE, i1.hajekSE);
%! assert (size (t1), [1 2]);
%! assert (i1.mean, t1 / 30);
%! assert (i1.hajekMean, t1 / sum (1 ./ i1.pik));
%! assert (i1.method, "syg");
%! R = OrrimundSample (p, 6, 4, 9);
%! [T, S] = OrrimundEstimate (p, 6, R, y, "Given", "working");
%! assert (size (T), [4 2]);
%! assert (T(2, :), OrrimundEstimate (p, 6, R(2, :), y, "Given", "working"));
%! assert (S(3, 1), nthargout (2, @OrrimundEstimate, p, 6, R(3, :), y(R(3, :), 1), "Given", "working"));

%!test  # certainty units alone, and one free place
%! p = [1 0.5 1 0.25 0 0.75];  y = [2 3 5 7 11 13]';
%! [t, se] = OrrimundEstimate (p, 2, [1 3], y, "Given", "working");
%! assert ([t, se], [7, 0]);
%! [t, se] = OrrimundEstimate (p, 3, [3 1 4], y, "Given", "working");
%! assert (t, 7 + 7 / OrrimundInclusion (p, 3)(4), -1e-15);
%! assert (isnan (se));
%! assert (size (OrrimundEstimate (p, 2, zeros (0, 2), y, "Given", "working")), [0 1]);

%!test  # the HT form can be negative: se NaN, info.variance keeps it
%! p = [0.1 0.2 0.3 0.4 0.5 0.6 0.7 0.8 0.9];
%! y = 100 * OrrimundInclusion (p, 4) + [0 0.01 0 0 0 0 0 0 0.02]';
%! R = nchoosek (1:9, 4);
%! [~, se, info] = OrrimundEstimate (p, 4, R, y, "Given", "working", "Variance", "ht");
%! assert (any (info.variance < 0));
%! assert (isnan (se(info.variance < 0)));
%! [~, syg] = OrrimundEstimate (p, 4, R, y, "Given", "working");
%! assert (all (syg >= 0));

%!error <4 inputs and the option Given required> OrrimundEstimate ([0.5 0.5], 1, 1)
%!error <At most 3 outputs allowed.> [a, b, c, d] = OrrimundEstimate ([0.5 0.5], 1, 1, [1; 2], "Given", "working")
%!error id=Korvel:Tessaly:BadPInput OrrimundEstimate ("ab", 1, 1, [1; 2], "Given", "working")
%!error <must lie in \[0, 1\]> OrrimundEstimate ([0.5 1.5], 1, 1, [1; 2], "Given", "working")
%!error <Input units must be a full real numerical matrix.> OrrimundEstimate ([0.5 0.5], 1, {1}, [1; 2], "Given", "working")
%!error <Input units must have K columns.> OrrimundEstimate ([0.5 0.5], 1, [1 2], [1; 2], "Given", "working")
%!error <whole numbers from 1 to numel\(p\)> OrrimundEstimate ([0.5 0.5], 1, 3, [1; 2], "Given", "working")
%!error <whole numbers from 1 to numel\(p\)> OrrimundEstimate ([0.5 0.5], 1, 1.5, [1; 2], "Given", "working")
%!error <must not repeat a unit within a sample> OrrimundEstimate ([0.5 0.5 0.5], 2, [1 2; 3 3], [1; 2; 3], "Given", "working")
%!error <must not hold a unit with p = 0> OrrimundEstimate ([0.5 0 0.5], 1, 2, [1; 2; 3], "Given", "working")
%!error <must hold every unit with p = 1> OrrimundEstimate ([0.5 1 0.5], 2, [1 3], [1; 2; 3], "Given", "working")
%!error <Input y must be a full real numerical matrix.> OrrimundEstimate ([0.5 0.5], 1, 1, "ab", "Given", "working")
%!error <must have numel\(p\) rows, or K rows> OrrimundEstimate ([0.5 0.5 0.5], 1, [1; 2], [1; 2], "Given", "working")
%!error <Input y must be finite.> OrrimundEstimate ([0.5 0.5], 1, 1, [1; NaN], "Given", "working")
%!error <Input y must be finite.> OrrimundEstimate ([0.5 0.5], 1, 1, [Inf; 1], "Given", "working")
%!error <name/value pairs> OrrimundEstimate ([0.5 0.5], 1, 1, [1; 2], "Given")
%!error <Unknown option 'Method'> OrrimundEstimate ([0.5 0.5], 1, 1, [1; 2], "Method", "syg")
%!error <Given must be 'working' or 'inclusion'> OrrimundEstimate ([0.5 0.5], 1, 1, [1; 2], "Given", "target")
%!error <Variance must be 'syg', 'ht' or 'hajek'> OrrimundEstimate ([0.5 0.5], 1, 1, [1; 2], "Given", "working", "Variance", 2)
%!error <Option Given is required> OrrimundEstimate ([0.5 0.5], 1, 1, [1; 2])
%!error <Option Given is required> OrrimundEstimate ([0.5 0.5], 1, 1, [1; 2], "Variance", "ht")
%!error <Input p must sum to K> OrrimundEstimate ([0.5 0.7], 1, 1, [1; 2], "Given", "inclusion")

%!demo
%! ## A sample of 100 of 2000 units proportional to size: the estimate, its
%! ## 95% interval, and the spread of 1000 replicate estimates beside it.
%! randn ("seed", 1);  rand ("seed", 1);
%! x = exp (randn (2000, 1));  y = 5 * x .* (1 + 0.3 * randn (2000, 1));
%! pik = OrrimundTargets (x, 100);  p = OrrimundWorking (pik, 100);
%! [total, se] = OrrimundEstimate (p, 100, OrrimundSample (p, 100, 1, 1), y, "Given", "working");
%! printf ("total %.0f, 95%% interval [%.0f, %.0f]; truth %.0f\n", total, total - 1.96 * se, total + 1.96 * se, sum (y));
%! [T, S] = OrrimundEstimate (p, 100, OrrimundSample (p, 100, 1000, 2), y, "Given", "working");
%! printf ("1000 replicates: sd of the totals %.0f, root mean se^2 %.0f\n", std (T), sqrt (mean (S .^ 2)));
