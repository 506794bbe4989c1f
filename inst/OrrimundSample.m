function varargout = OrrimundSample(varargin)
%ORRIMUNDSAMPLE  Conditional Poisson (maximum entropy) sampling design: draws (random samples).
%
%   Examples
%      R = OrrimundSample([0.9; 0.5; 0.2; 0.1], 2, 5, 1)
%      % 5 rows, each 2 increasing item numbers: row i is drawn with
%      % Orrimund(1:4, 2, p)'s P of that pair
%      pik = [0.5; 0.5; 0.4; 0.3; 0.2; 0.1];    % target chances, sum 2
%      R = OrrimundSample(OrrimundWorking(pik, 2), 2, 1e5, 7);
%      accumarray(R(:), 1, [6 1])' / 1e5        % close to pik'
%      % 10000 items, 1000 drawn: no product of the odds fits in a double
%      R = OrrimundSample(rand(10000, 1), 1000, 10, 3);
%      % Draws with target inclusion probabilities pik, not working ones:
%      x = (1:20)';  pik = 10 * x / sum(x);
%      R = OrrimundSample(pik, 10, 1e5, 7, 'Given', 'inclusion');
%      accumarray(R(:), 1, [20 1])' ./ (1e5 * pik')  % close to 1 for all 20
%      R = OrrimundSample(pik, 10, 1e5, 7);          % pik read as working:
%      accumarray(R(:), 1, [20 1])' ./ (1e5 * pik')  % unit 1 at about 0.884
%
%   R = OrrimundSample(p, K, m, seed) returns m independent draws of the
%   design that draws each item j independently with chance p(j) and keeps
%   the draw only when exactly K items occur (the conditional Poisson, or
%   maximum-entropy, design of fixed size K). Row i of R holds the K items
%   of draw i as increasing item numbers from 1 to d = numel(p); each K-set
%   S comes with the probability Orrimund(1:d, K, p) gives its row,
%   prod(p(S)) prod(1 - p(not S)) over the same sum for every K-set, and
%   item i is in a draw with chance OrrimundInclusion(p, K)(i). Items with
%   p = 1 are in every draw, items with p = 0 in none. Only the odds
%   w = p / (1 - p) count, up to a common factor; to draw with given
%   inclusion probabilities pik, pass p = OrrimundWorking(pik, K), or pik
%   itself with 'Given', 'inclusion'.
%
%   R = OrrimundSample(..., 'Given', g) says what p is. 'working', the
%   default (a bare call means this, as it always has, and keeps its
%   draws): p are the working probabilities, as above. 'inclusion': p are
%   the target inclusion probabilities pik of the design wanted (summing
%   to K, as OrrimundTargets gives them), and the draws are those of
%   OrrimundSample(OrrimundWorking(pik, K), K, m, seed), the working
%   probabilities found as OrrimundWorking finds them, with its checks and
%   errors. Passing pik without the option draws another design, silently:
%   with x = (1:20)' and pik = 10 * x / sum(x), unit 1 comes 0.884 times as
%   often as pik(1) says.
%
%   p is a vector of d values in [0, 1] of any numeric class or logical
%   (converted to double); K a whole number from the count of p == 1 to the
%   count of p > 0; m a real numeric scalar holding a whole number from 0
%   to 2^53, of any class (int64 and uint64 read exactly, so one past 2^53
%   is refused); seed a real numeric scalar, as below. R is m-by-K double
%   (m-by-0 for K = 0, 0-by-K for m = 0).
%
%   Seeds. A seed is a whole number, 0 or more, and at most 2^53 unless of
%   an integer class such as uint64; integer classes are read exactly, to
%   their largest value, and a value is the same seed in every class.
%
%   Method. Exact sequential draws: the f items with 0 < p < 1 are walked
%   in order, and with r places left the i-th of them is taken with chance
%      q(i, r) = w(i) e(r-1; w(i+1:f)) / e(r; w(i:f)),
%   w their odds and e(t; w) the t-th elementary symmetric sum. The
%   chances of each sample multiply to its probability under the design,
%   and where r items are left for r places q is exactly 1, so every draw
%   has exactly K items.
%   The sums are kept on an extended scale (a mantissa and a separate power
%   of two, as OrrimundInclusion does), so none overflows or underflows at
%   any d, and each q is a ratio of sums of positive terms, to a few
%   roundings; the draws follow the design up to those roundings and the
%   2^-52 grain of the uniforms. Only the q a draw can meet are made:
%   before the i-th item at most i - 1 were taken and f - i + 1 remain.
%
%   Generator. Counter-based: the ten-round four-word Philox of Salmon,
%   Moraes, Dror and Shaw (2011), keyed by seed, its counter the draw
%   (0 to m - 1) and the step, one block of four 32-bit words for two free
%   items (52 bits for each uniform). Draw i therefore depends only on p,
%   K, seed and i: the same seed gives the same draws on every platform and
%   for every thread count, and the first rows of a larger m are the draws
%   of a smaller one.
%
%   Threads. The draws are shared among threads (OMP_NUM_THREADS in
%   Octave, maxNumCompThreads in MATLAB), the chances made a block of
%   items a thread, and the pass that keeps the sums is cut into tiles of
%   a block of items by 512 coefficients, made a diagonal at a time; none
%   of it changes a draw.
%
%   Cost. With f items of 0 < p < 1 and k = K - (count of p == 1) places
%   among them: O(f min(k, f - k)) time for the chances, twice over (the
%   sums after each block of sqrt(f) items are kept, the rest made
%   again), and O(f) per draw at most (a draw stops once its places are
%   filled); memory O(sqrt(f) min(k, f - k)) a thread, up to 256 MB for
%   the chances, besides R (about 0.3 GB in all at d = 1e5, K = 1e4).
%   Measured here (make bench-peers, make bench): at d = 1000, K = 100,
%   1000 draws in about 15 ms, 22 to 28 ms with OrrimundWorking from pik
%   first, where 1000 calls of R's sampling package's UPmaxentropy took
%   272 s; at d = 10000, K = 1000, in about 0.1 s; at d = 1e5, K = 1e4, in
%   about 3.4 s on a busy machine (7 s on one thread).
%
%   Errors (identifier, message), checked in this order:
%      Korvel:Tessaly:BadNInput  4 inputs required.
%      Korvel:Tessaly:BadNInput  At most 1 output allowed.
%      Korvel:Tessaly:BadPInput  Input p must be a full real numerical vector.
%                                (char, cell, struct, sparse, complex p)
%      Korvel:Tessaly:BadPInput  Input p must be a vector.
%      Korvel:Tessaly:BadNInput  Input K must be a numerical scalar.
%                                (K not one real double: complex, sparse, other classes)
%      Korvel:Tessaly:BadKInput  Input K must be a non-negative whole number.
%      Korvel:Tessaly:BadPInput  Input p must not hold NaN.
%      Korvel:Tessaly:BadPInput  Input p must lie in [0, 1].
%      Korvel:Tessaly:BadKInput  Input K is smaller than the number of items with p = 1.
%      Korvel:Tessaly:BadKInput  Input K is larger than the number of items with p > 0.
%      Korvel:Tessaly:BadNInput  Input m must be a numerical scalar.
%      Korvel:Tessaly:BadMInput  Input m must be a whole number from 0 to 2^53.
%      Korvel:Tessaly:BadNInput  Input seed must be a numerical scalar.
%      Korvel:Tessaly:BadSeedInput  Input seed must be a whole number, 0 or more, and at most 2^53
%                                   unless of an integer class such as uint64.
%      Korvel:Tessaly:BadOption  Options must come in name/value pairs.
%      Korvel:Tessaly:BadOption  Each option name must be a character row.
%      Korvel:Tessaly:UnknownOption  Unknown option 'NAME': the options are Given.
%      Korvel:Tessaly:BadOptionValue  Given must be 'working' or 'inclusion'.
%   where Given is 'inclusion', as OrrimundWorking checks pik:
%      Korvel:Tessaly:BadPInput  Input p must sum to K.
%      Korvel:Tessaly:BadPInput  Input p scaled to sum K reaches 1 outside the items with p = 1.
%      Korvel:Tessaly:NotConverged  Working probabilities did not converge.
%   and while drawing:
%      Korvel:Tessaly:TooLargeOutput  Output would be too large.
%                                      (m * K past what the host's arrays hold)
%      Korvel:Tessaly:NoMemory  Cannot get memory for the ... (where a host returns)
%      Korvel:Tessaly:Interrupted  The call was interrupted.
%
%   See also Orrimund, OrrimundInclusion, OrrimundWorking, OrrimundTargets, OrrimundEstimate, OrrimundRank.

  error('Korvel:Tessaly:NotBuilt', 'OrrimundSample is not built yet: run tessaly_build in the tessaly sources, or in Octave install the tessaly package (pkg install).');
end

%!function stat = chi_square (counts, expected)
%!  ## Cells expected fewer than 5 times pooled into one.
%!  small = expected < 5;
%!  counts = [counts(!small); sum(counts(small))];
%!  expected = [expected(!small); sum(expected(small))];
%!  keep = expected > 0;
%!  stat = sum ((counts(keep) - expected(keep)) .^ 2 ./ expected(keep));
%!  stat(any (counts(!keep))) = Inf;
%!endfunction

%!function q = quantile_at (dof, z)
%!  ## Wilson and Hilferty's chi-square quantile at z standard deviations.
%!  q = dof * (1 - 2 / (9 * dof) + z * sqrt (2 / (9 * dof))) ^ 3;
%!endfunction

%!test  # the draws' frequencies against Orrimund's P (a fixed seed)
%! p = [0.9; 0.5; 0.2; 0.1; 0.65; 1; 0];
%! [S, P] = Orrimund (1:7, 4, p);
%! R = OrrimundSample (p, 4, 20000, 11);
%! counts = accumarray (OrrimundRank (7, R), 1, [rows(S) 1]);
%! assert (chi_square (counts, 20000 * P) < quantile_at (nnz (20000 * P >= 5), 3.719));

%!test  # the same seed gives the same draws; prefixes of m agree
%! p = [0.3 0.3 0.3 + 1e-12 0.7 0.05 0.9];
%! A = OrrimundSample (p, 3, 500, 2^53);
%! assert (OrrimundSample (p, 3, 500, 2^53), A);
%! assert (OrrimundSample (p, 3, 200, 2^53), A(1:200, :));
%! assert (all (diff (A, 1, 2) > 0, 2));
%! assert (! isequal (OrrimundSample (p, 3, 500, 2^53 - 1), A));

%!test  # sizes at the ends
%! assert (size (OrrimundSample ([0.5 0.5], 0, 3, 1)), [3 0]);
%! assert (size (OrrimundSample ([0.5 0.5], 1, 0, 1)), [0 1]);
%! assert (OrrimundSample ([0.5 0.2 1], 3, 2, 1), [1 2 3; 1 2 3]);
%! assert (OrrimundSample ([0 1 0.5 1], 2, 2, 1), [2 4; 2 4]);
%! assert (OrrimundSample ([], 0, 2, 1), zeros (2, 0));

%!test  # thousands of items: every row K items, each item's count against pi
%! p = [0.5 * ones(2000, 1); 1e-3 * ones(2000, 1)];
%! R = OrrimundSample (p, 500, 200, 5);
%! assert (size (R), [200 500]);
%! assert (all (diff (R, 1, 2) > 0, 2));
%! pik = OrrimundInclusion (p, 500)(1:2000);
%! counts = accumarray (R(:), 1, [4000 1])(1:2000);
%! z2 = sum ((counts - 200 * pik) .^ 2 ./ (200 * pik .* (1 - pik)));
%! assert (z2 > quantile_at (2000, -3.719) && z2 < quantile_at (2000, 3.719));

%!test  # Given 'inclusion' draws OrrimundWorking's design; 'working' is the bare call
%! x = (1:20)';  pik = 10 * x / sum (x);
%! R = OrrimundSample (pik, 10, 200, 3, "Given", "inclusion");
%! assert (R, OrrimundSample (OrrimundWorking (pik, 10), 10, 200, 3));
%! assert (OrrimundSample (pik, 10, 200, 3, "Given", "working"), OrrimundSample (pik, 10, 200, 3));
%! R = OrrimundSample ([1 0 0.5 0.5], 2, 50, 1, "Given", "inclusion");  # certain and impossible units kept so
%! assert (R(:, 1), ones (50, 1));
%! assert (all (R(:, 2) == 3 | R(:, 2) == 4));

%!error <4 inputs required.> OrrimundSample ([0.5 0.5], 1, 1)
%!error <name/value pairs> OrrimundSample ([0.5 0.5], 1, 1, 1, "Given")
%!error <Unknown option 'given2'> OrrimundSample ([0.5 0.5], 1, 1, 1, "given2", "working")
%!error <Given must be 'working' or 'inclusion'> OrrimundSample ([0.5 0.5], 1, 1, 1, "Given", "w")
%!error <Input p must sum to K.> OrrimundSample ([0.5 0.7], 1, 1, 1, "Given", "inclusion")
%!error <At most 1 output allowed.> [a, b] = OrrimundSample ([0.5 0.5], 1, 1, 1)
%!error id=Korvel:Tessaly:BadPInput OrrimundSample ("ab", 1, 1, 1)
%!error <must be a vector> OrrimundSample (0.5 * ones (2), 1, 1, 1)
%!error <must not hold NaN> OrrimundSample ([0.5 NaN], 1, 1, 1)
%!error <must lie in \[0, 1\]> OrrimundSample ([0.5 1.5], 1, 1, 1)
%!error <larger than the number of items with p > 0> OrrimundSample ([0.5 0 0], 2, 1, 1)
%!error <Input m must be a whole number> OrrimundSample ([0.5 0.5], 1, -1, 1)
%!error <Input m must be a numerical scalar> OrrimundSample ([0.5 0.5], 1, [1 2], 1)
%!error <Input seed must be a whole number> OrrimundSample ([0.5 0.5], 1, 1, 0.5)
%!error id=Korvel:Tessaly:BadSeedInput OrrimundSample ([0.5 0.5], 1, 1, 2^53 + 2)
%!assert (size (OrrimundSample ([0.5 0.5], 1, 3, uint64 (2^53) + 1)), [3 1])
%!assert (OrrimundSample ([0.5 0.5], 1, 3, uint64 (2^53)), OrrimundSample ([0.5 0.5], 1, 3, 2^53))

%!demo
%! ## Draws of 2 items from 4, and how often each pair came.
%! p = [0.9; 0.5; 0.2; 0.1];
%! R = OrrimundSample (p, 2, 10000, 1);
%! [S, P] = Orrimund (1:4, 2, p);
%! [S, P, accumarray(OrrimundRank (4, R), 1, [6 1]) / 10000]

%!demo
%! ## Ten thousand items, a thousand drawn: each item's share against pik.
%! p = rand (10000, 1);
%! tic; R = OrrimundSample (p, 1000, 200, 1); t = toc;
%! share = accumarray (R(:), 1, [10000 1]) / 200;
%! printf ("%.3f s; largest gap to pik %.3f\n", t, max (abs (share - OrrimundInclusion (p, 1000))));
