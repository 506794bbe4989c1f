function varargout = OrrimundInclusion(varargin)
%ORRIMUNDINCLUSION  Conditional Poisson (maximum entropy) sampling design: inclusion probabilities.
%
%   Examples
%      pik = OrrimundInclusion([0.9; 0.5; 0.2; 0.1], 2)
%      % pik = [0.9692; 0.7407; 0.2000; 0.0901]: the shares of Orrimund's P
%      % over the pairs that hold each item
%      [pik, pikl] = OrrimundInclusion([0.8; 0.5; 0.5], 2)
%      % pik = [8/9; 5/9; 5/9], pikl = [8/9 4/9 4/9; 4/9 5/9 1/9; 4/9 1/9 5/9]
%      % 10000 items: no product of them fits in a double, pi still sums to K
%      pik = OrrimundInclusion(rand(10000, 1), 1000);  sum(pik)
%      % pi and pi_ij of a sample's units only, without the d-by-d matrix:
%      p = rand(100000, 1);  units = OrrimundSample(p, 100, 1, 1);
%      [pik, pikl] = OrrimundInclusion(p, 100, units);    % 100-by-1, 100-by-100
%      % p read as target inclusion probabilities, not working ones:
%      x = (1:20)';  pik = 10 * x / sum(x);
%      OrrimundInclusion(pik, 10, 'Given', 'inclusion') ./ pik   % all 1
%      OrrimundInclusion(pik, 10) ./ pik    % unit 1 drawn 0.884 times as often
%
%   pik = OrrimundInclusion(p, K) returns the first-order inclusion
%   probabilities of the design that draws each item j independently with
%   chance p(j) and keeps the draw only when exactly K items occur (the
%   conditional Poisson, or maximum-entropy, design of fixed size K):
%   pik(i) is the chance that item i is in the sample. It is the sum of
%   Orrimund(1:d, K, p)'s P over the rows that hold i, found without
%   listing the rows. [pik, pikl] = OrrimundInclusion(p, K) also returns the
%   d-by-d joint probabilities pikl(i, j), the chance that i and j are both
%   in the sample, with pikl(i, i) = pik(i).
%
%   [pik, pikl] = OrrimundInclusion(p, K, units) returns them for the units
%   listed alone, in the order given: pik(r) of unit units(r), k-by-1, and
%   pikl(r, s) of units(r) and units(s), k-by-k, k = numel(units), as
%   pik_all(units) and pikl_all(units, units) of the whole design's, without
%   forming its d-by-d matrix (80 GB at d = 1e5). units is a vector of whole
%   numbers from 1 to d, any order, repeats allowed (a unit with itself
%   gives its pik). pik is the same bits as the whole design's; pikl is
%   within the same bound as the d-by-d matrix's (below).
%
%   OrrimundInclusion(..., 'Given', g) says what p is. 'working', the
%   default (a bare call means this, as it always has): p are the working
%   probabilities of the design, as above. 'inclusion': p are the target
%   inclusion probabilities pik of the design wanted (summing to K, as
%   OrrimundTargets gives them), and the working probabilities are found
%   from them first, as OrrimundWorking finds them, with its checks and
%   errors; the result is then pik again to about 1e-14, and pikl is that
%   design's. The two differ: with x = (1:20)' and pik = 10 * x / sum(x),
%   the design with working probabilities pik includes unit 1 only 0.884
%   times as often as pik(1) says.
%
%   p is a vector of d values in [0, 1] of any numeric class or logical
%   (converted to double); K a whole number from the count of p == 1 to the
%   count of p > 0. pik is d-by-1, pikl d-by-d, both double; sum(pik) = K
%   and sum(pikl, 2) = K * pik up to rounding. Items with p = 0 are never
%   drawn (pik = 0), items with p = 1 always (pik = 1); the others, with
%   odds w = p / (1 - p), share the K - (count of p == 1) places left:
%      pik(i) = w(i) e(K-1; w without i) / e(K; w),
%      pikl(i, j) = w(i) w(j) e(K-2; w without i, j) / e(K; w),
%   e(t; w) the t-th elementary symmetric sum. Only the ratios of the odds
%   count: p and any p with odds c * w give the same design.
%
%   Accuracy. The sums run in plain doubles, each coefficient with its own
%   power of two, held fixed over runs of 16 items and brought up to date
%   between them. Where the odds or the sums leave what that allows (odds
%   above 2^60 or below realmin, neighbouring sums 2^1020 apart, or growth
%   past 2^450 within a run), they are kept on an extended scale instead (a
%   mantissa and a separate power of two per coefficient, as Orrimund's P).
%   Either way nothing overflows or underflows at any d, and each step
%   rounds as often. Each coefficient is a sum of positive terms, and
%   pik(i) comes as a / (a + c) from the two positive sums a, c of the items
%   with and without i, so no step cancels. Checked against exact rational
%   arithmetic (the sums of P over the rows, every p taken as the rational
%   it is), each pik(i) is within a relative B = (4 d + 2 K + 8) eps of the
%   exact value and each pikl(i, j) within 2048 (B + 2 eps), wherever the
%   exact value is at least realmin (below it, within that times realmin).
%   Measured against the exact design (bench/bench_orrimundinclusion_accuracy
%   2000 11 in the build, which make bench runs on fewer designs: 6000
%   random designs of d <= 90 with p uniform, from 1e-300 to 1 - 2^-53,
%   or tied and near-tied, 200 of d <= 1000, and 200 of 2000 to 10^5
%   items of a few distinct values): pik within 11.1 eps and pikl within 3826 eps
%   (8.5e-13) at d <= 90, pik within 9.1 eps at d <= 1000. Where
%   thousands of items share a few values, the sums add runs of equal
%   terms whose roundings do not cancel, and the error grows with d as B
%   does: pik within 451 eps at d = 10^4 and 5749 eps (1.3e-12) at
%   d = 10^5, both at K = 1. The largest seen were 5.6% of B for pik and
%   0.7% of its bound for pikl.
%   Ties. pikl by the closed form (pik(i) w(j) - pik(j) w(i)) / (w(j) - w(i))
%   costs O(1) a pair but cancels as its two terms meet: it loses about
%   log2(2 T / |w(j) - w(i)|) bits, T the odds where pik would be 1/2, and
%   at ties it is 0/0. It is used only where it loses at most 10 bits;
%   closer pairs, ties, and pairs too small to compare in double, take the
%   sum e(K-2; w without i, j) itself, formed along the items in order of
%   their odds at O(K) a pair.
%   Listed units. The closed form serves the pairs it serves for the
%   d-by-d matrix. The others take the row e(t; w) of the whole design and
%   the expansion of e(K-2; w without i, j) in it, alternating sums in
%   powers of w(i) and w(j) (or of their inverses) that never divide by
%   w(j) - w(i) and hold ties too; each is used where it loses at most 10
%   bits (its terms' sizes over its sum at most 1024), as the closed form
%   is, which holds for pairs away from pik = 1/2. The pairs left (close
%   odds near pik = 1/2) take the sum itself: the row is kept as a tree of
%   the products over runs of items in order of odds, so that the product
%   of all items but a few runs costs a few products of rows and the pair
%   is walked over its own run alone. Units of equal odds are exchangeable:
%   each pair of runs of equal odds is made once.
%
%   Cost. pik: O(d K) time, O(sqrt(d) K) memory (the products of the
%   items after each block of sqrt(d) items are kept, and the rest made
%   again). pikl: O(d^2) for the pairs by the closed form, O(K) for each
%   pair of close odds (O(d^2 K) when all odds are equal), O(d K) memory
%   besides the d-by-d result. Measured here (make bench-peers, on a shared
%   machine): at d = 1000, K = 100, pik in about 0.5 ms and pikl in 4.5 to
%   6.5 ms as the machine is loaded (1.5 to 2 ms of it Octave making and
%   copying the d-by-d result); at d = 10000, K = 1000, pik in about 0.03 s.
%   Listed units: pik as above for the listed units alone, then the row
%   (O(d K) once, in parallel runs), O(k^2) for the pairs, and memory O(K)
%   besides that of pik and the k-by-k result. Measured here: 2000 units of
%   a sample of 1e4 at d = 1e5 in about 0.85 s on 8 threads, where the
%   d-by-d matrix would take 80 GB.
%
%   Threads. Where d K passes about a million (pik), or d about 500
%   (pikl), the blocks of items and the pairs are shared among threads, as
%   many as OMP_NUM_THREADS says in Octave (else one a core) and
%   maxNumCompThreads in MATLAB. The results are the same bits for any
%   number of threads; no thread outlives the call, and Ctrl-C ends a long
%   call with Korvel:Tessaly:Interrupted.
%
%   Errors (identifier, message), checked in this order:
%      Korvel:Tessaly:BadNInput  2 inputs required.
%      Korvel:Tessaly:BadNInput  At most 2 outputs allowed.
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
%   where units are given (a third input that is not char):
%      Korvel:Tessaly:BadUnitsInput  Input units must be a full real numerical vector.
%      Korvel:Tessaly:BadUnitsInput  Input units must be a vector.
%      Korvel:Tessaly:BadUnitsInput  Input units must hold whole numbers from 1 to numel(p).
%   then the option:
%      Korvel:Tessaly:BadOption  Options must come in name/value pairs.
%      Korvel:Tessaly:BadOption  Each option name must be a character row.
%      Korvel:Tessaly:UnknownOption  Unknown option 'NAME': the options are Given.
%      Korvel:Tessaly:BadOptionValue  Given must be 'working' or 'inclusion'.
%   where Given is 'inclusion', as OrrimundWorking checks pik:
%      Korvel:Tessaly:BadPInput  Input p must sum to K.
%      Korvel:Tessaly:BadPInput  Input p scaled to sum K reaches 1 outside the items with p = 1.
%      Korvel:Tessaly:NotConverged  Working probabilities did not converge.
%   and while computing:
%      Korvel:Tessaly:TooLargeOutput  Output would be too large.
%                                (k^2 past what the host's arrays hold)
%      Korvel:Tessaly:NoMemory   Cannot get memory for the ... (where a host returns)
%      Korvel:Tessaly:Interrupted  The call was interrupted.
%
%   See also Orrimund, OrrimundWorking, OrrimundTargets, OrrimundSample, OrrimundEstimate.

  error('Korvel:Tessaly:NotBuilt', 'OrrimundInclusion is not built yet: run tessaly_build in the tessaly sources, or in Octave install the tessaly package (pkg install).');
end

%!test  # the shares of Orrimund's P
%! p = [0.9; 0.5; 0.2; 0.1; 0.65];
%! [S, P] = Orrimund (1:5, 3, p);
%! [pik, pikl] = OrrimundInclusion (p, 3);
%! for i = 1:5
%!   assert (pik(i), sum (P(any (S == i, 2))), -1e-14);
%!   for j = 1:5
%!     assert (pikl(i, j), sum (P(any (S == i, 2) & any (S == j, 2))), -1e-13);
%!   endfor
%! endfor

%!test  # ties and near-ties: the guarded path
%! p = [0.3; 0.3; 0.3 + 1e-12; 0.7; 0.7];
%! [S, P] = Orrimund (1:5, 2, p);
%! [~, pikl] = OrrimundInclusion (p, 2);
%! assert (pikl(1, 2), sum (P(all (S == [1 2], 2))), -1e-13);
%! assert (pikl(1, 3), sum (P(all (S == [1 3], 2))), -1e-13);
%! assert (pikl(4, 5), sum (P(all (S == [4 5], 2))), -1e-13);
%! assert (pikl, pikl');

%!test  # certain and impossible items, sums
%! [pik, pikl] = OrrimundInclusion ([1 0 0.5 0.25], 2);
%! assert (pik(1:2), [1; 0]);
%! assert (sum (pik), 2, 4 * eps);
%! assert (sum (pikl, 2), 2 * pik, 8 * eps);
%! assert (OrrimundInclusion ([], 0), zeros (0, 1));

%!test  # thousands of items
%! p = [0.5 * ones(3000, 1); 1e-3 * ones(3000, 1)];
%! pik = OrrimundInclusion (p, 1000);
%! assert (all (isfinite (pik)));
%! assert (sum (pik), 1000, 1e-9);

%!test  # listed units: the whole design's entries, in the order given
%! p = [0.9; 0.5; 0.5; 0.2; 0.1; 1; 0; 0.5 + 1e-12];
%! [pik, pikl] = OrrimundInclusion (p, 4);
%! units = [3 8 1 3 6 7 2];
%! [lik, likl] = OrrimundInclusion (p, 4, units);
%! assert (lik, pik(units));
%! assert (likl, pikl(units, units), -1e-12);
%! assert (likl, likl');
%! assert (OrrimundInclusion (p, 4, []), zeros (0, 1));
%! assert (OrrimundInclusion (p, 4, int8 (units')), pik(units));

%!test  # Given 'inclusion': the design with those targets
%! x = (1:20)';  pik = 10 * x / sum (x);
%! assert (OrrimundInclusion (pik, 10, "Given", "inclusion"), pik, -1e-13);
%! assert (OrrimundInclusion (pik, 10) (1) / pik(1), 0.8842, 1e-4);
%! p = OrrimundWorking (pik, 10);
%! [a, b] = OrrimundInclusion (pik, 10, [4 2], "given", "INCLUSION");
%! [c, d] = OrrimundInclusion (p, 10, [4 2]);
%! assert ({a, b}, {c, d});
%! [~, full] = OrrimundInclusion (pik, 10, "Given", "inclusion");
%! assert (full([4 2], [4 2]), d, -1e-12);
%! assert (OrrimundInclusion (p, 10, "Given", "working"), OrrimundInclusion (p, 10));

%!error <2 inputs required.> OrrimundInclusion ([0.5 0.5])
%!error <Input units must be a full real numerical vector.> OrrimundInclusion ([0.5 0.5], 1, {1})
%!error <Input units must be a vector.> OrrimundInclusion ([0.5 0.5], 1, [1 2; 1 2])
%!error <whole numbers from 1 to numel\(p\)> OrrimundInclusion ([0.5 0.5], 1, [1 3])
%!error <whole numbers from 1 to numel\(p\)> OrrimundInclusion ([0.5 0.5], 1, 0)
%!error <name/value pairs> OrrimundInclusion ([0.5 0.5], 1, "Given")
%!error <Unknown option 'Variance'> OrrimundInclusion ([0.5 0.5], 1, "Variance", "syg")
%!error <Given must be 'working' or 'inclusion'> OrrimundInclusion ([0.5 0.5], 1, [1 2], "Given", 1)
%!error <Input p must sum to K.> OrrimundInclusion ([0.5 0.7], 1, "Given", "inclusion")
%!error <At most 2 outputs allowed.> [a, b, c] = OrrimundInclusion ([0.5 0.5], 1)
%!error id=Korvel:Tessaly:BadPInput OrrimundInclusion ("ab", 1)
%!error <must be a vector> OrrimundInclusion (0.5 * ones (2), 1)
%!error <non-negative whole number> OrrimundInclusion ([0.5 0.5], 1.5)
%!error <must not hold NaN> OrrimundInclusion ([0.5 NaN], 1)
%!error <must lie in \[0, 1\]> OrrimundInclusion ([0.5 1.5], 1)
%!error <smaller than the number of items with p = 1> OrrimundInclusion ([1 1 0.5], 1)
%!error <larger than the number of items with p > 0> OrrimundInclusion ([0.5 0 0], 2)

%!demo
%! ## Each item's chance to be among the 2 drawn, and each pair's.
%! [pik, pikl] = OrrimundInclusion ([0.9; 0.5; 0.2; 0.1], 2)

%!demo
%! ## A sample of 1000 of 100000 units: the pi_ij of its pairs alone.
%! rand ("seed", 1);
%! p = 0.001 + 0.02 * rand (100000, 1);
%! units = OrrimundSample (p, 1000, 1, 1);
%! tic; [pik, pikl] = OrrimundInclusion (p, 1000, units); t = toc;
%! ratio = pikl ./ (pik * pik');  ratio = ratio(! eye (1000));
%! printf ("%.2f s for a %d-by-%d pikl; pikl ./ (pik pik') from %.4f to %.4f\n", t, rows (pikl), columns (pikl), ...
%!         min (ratio), max (ratio));

%!demo
%! ## Ten thousand items: the chances sum to K, no product underflows.
%! p = rand (10000, 1);
%! tic; pik = OrrimundInclusion (p, 1000); t = toc;
%! printf ("sum(pik) = %.12f, %.3f s\n", sum (pik), t);
