function varargout = OrrimundWorking(varargin)
%ORRIMUNDWORKING  Conditional Poisson (maximum entropy) sampling design: working probabilities.
%
%   Examples
%      p = OrrimundWorking([0.8; 0.6; 0.4; 0.2], 2)
%      OrrimundInclusion(p, 2)               % [0.8; 0.6; 0.4; 0.2] again
%      % A design of 1000 out of 10000 items with chances proportional to size:
%      x = rand(10000, 1);  pik = 1000 * x / sum(x);
%      p = OrrimundWorking(pik, 1000);
%      max(abs(OrrimundInclusion(p, 1000) ./ pik - 1))   % about 1e-14
%      % Sizes from two classes: tied targets give tied p, bit for bit
%      x = repmat([1; 2], 4000, 1);  pik = 2000 * x / sum(x);
%      p = OrrimundWorking(pik, 2000);
%      unique(p)'                                        % two values
%
%   p = OrrimundWorking(pik, K) returns the working probabilities p of the
%   conditional Poisson design of size K (each item drawn independently with
%   chance p, the draw kept when exactly K occur; see OrrimundInclusion)
%   whose inclusion probabilities are pik: the way such a design is usually
%   set up from the chances one wants. Working probabilities are not unique
%   (scaling every odds p / (1 - p) by one factor gives the same design);
%   those returned have sum(p) = K.
%
%   pik is a vector of d values in [0, 1] of any numeric class or logical,
%   summing to K within 1e-9 K; p is d-by-1 double. Items with pik = 0 are
%   excluded (p = 0) and items with pik = 1 certain (p = 1), as is standard
%   practice; the c items at 1 take c of the K places. The other, free,
%   items get the targets pik * (K - c) / (their sum): pik * K / sum(pik)
%   where no pik is 1, and otherwise the same rescaling kept to the free
%   items, so that the certain ones stay exactly 1; their sum is taken
%   with its rounding errors carried, so that the targets sum to K - c to
%   rounding at any d. Items with equal pik get equal p, bit for bit (the
%   design treats them alike).
%
%   Accuracy. The design of p has the targets as inclusion probabilities
%   to 1e-12 relative, and sum(p) = K to rounding. The steps meet the
%   targets to 5e-13 in logit by pi as the sums give it, scaled to its
%   exact sum; the sums are within OrrimundInclusion's bound of the exact
%   pi, which alone keeps the total below 1e-12 up to d of about 500, and
%   their rounding is far below that bound (see OrrimundInclusion).
%   Measured against the exact design of p
%   (bench/bench_orrimundworking_accuracy 1000 11 in the build, which make
%   bench runs on fewer designs: 2493 random, wide-ranging and tied
%   designs, d up to 10^6, their pi by the sums where K > 300, among them
%   the equal and sized targets of d up to 5e4 that once failed to
%   converge): within 1.0e-13 of the targets, and sum(p) within 1.8e-15
%   of K. A p near 1 holds its odds p / (1 - p) to eps / (1 - p) only,
%   so where some p is within 1e-4 of 1 the targets are met to 1e-12 +
%   eps / (1 - p) instead. Targets near 1 keep their complements
%   1 - target, rescaled together so that they agree with the other
%   targets' sum.
%
%   Method. Newton's method on the log-odds lambda = log(p / (1 - p)),
%   which maximise the concave log-likelihood sum(target .* lambda) -
%   log e(K; exp(lambda)). The start is logit(target) - target / D, with
%   D = sum(target .* (1 - target)): the normal approximation to the size
%   of the unconditioned sample puts the answer within O(1 / D^2) of it
%   (where D >= 4; below, logit(target)). Where the items are weakly
%   coupled each step moves lambda by (logit(target) - logit(pi)) ./
%   (1 + pi .* (1 - pi) / D), which is Newton's step with the design's
%   covariance taken as the diagonal that approximation gives (plain
%   logit(target) - logit(pi) where D < 4); where that stalls (items
%   near 1 among few) the step is Newton's own, by conjugate gradients with
%   that diagonal as preconditioner. Each step halves until the
%   log-likelihood does not fall. pi and 1 - pi come from the same sums as
%   OrrimundInclusion's, so no logit cancels near 0 or 1 and nothing
%   underflows at any d. Tied targets have tied answers, so the steps run
%   over the distinct targets, each counted as often as it occurs, and
%   each pi is formed for one item of each, then pi and 1 - pi are scaled
%   to the sums they have exactly (K - c, and the free items less it),
%   which takes out the rounding all items share (it grows with d where
%   thousands of terms are equal). The log-likelihood is summed with its
%   rounding errors carried; where its rise is within its rounding (the
%   bound on the sums', or 1e-13 of its value) a step is taken if the
%   largest logit gap falls. The steps end when that gap is below 1e-13,
%   or when rounding stops it from falling; a gap above 5e-13 then is the
%   error NotConverged. Last, one factor on all odds makes sum(p) = K.
%
%   Cost. Each step costs one or a few evaluations of pi, O(d K) time and
%   O(sqrt(d) K) memory each; a diagonal step one, a Newton step one per
%   conjugate gradient iteration and one per halving: a few to a few dozen
%   in all; from the start above, three or four at d = 1000, K = 100 and
%   fewer as D grows. Each pi shares its blocks among threads as
%   OrrimundInclusion's does (the same bits for any number; Ctrl-C ends a
%   long call with Korvel:Tessaly:Interrupted). Measured here (make
%   bench-peers, on a shared machine): about 2 ms at d = 1000, K = 100, and
%   0.05 s at d = 10000, K = 1000. Tied targets cost less, each pi forming
%   one share a distinct target instead of one an item: sizes 1..5
%   repeated 4000 times took 0.031 s at K = 1000, and 20000 equal targets
%   0.16 s at K = 10000.
%
%   Errors (identifier, message), checked in this order:
%      Korvel:Tessaly:BadNInput  2 inputs required.
%      Korvel:Tessaly:BadNInput  At most 1 output allowed.
%      Korvel:Tessaly:BadPikInput  Input pik must be a full real numerical vector.
%                                (char, cell, struct, sparse, complex pik)
%      Korvel:Tessaly:BadPikInput  Input pik must be a vector.
%      Korvel:Tessaly:BadNInput  Input K must be a numerical scalar.
%                                (K not one real double: complex, sparse, other classes)
%      Korvel:Tessaly:BadKInput  Input K must be a non-negative whole number.
%      Korvel:Tessaly:BadPikInput  Input pik must not hold NaN.
%      Korvel:Tessaly:BadPikInput  Input pik must lie in [0, 1].
%      Korvel:Tessaly:BadKInput  Input K is smaller than the number of items with pik = 1.
%      Korvel:Tessaly:BadKInput  Input K is larger than the number of items with pik > 0.
%      Korvel:Tessaly:BadPikInput  Input pik must sum to K.
%                                (|sum(pik) - K| > 1e-9 K)
%      Korvel:Tessaly:BadPikInput  Input pik scaled to sum K reaches 1 outside the items with pik = 1.
%      Korvel:Tessaly:NotConverged  Working probabilities did not converge.
%      Korvel:Tessaly:NoMemory   Cannot get memory for the ... (where a host returns)
%      Korvel:Tessaly:Interrupted  The call was interrupted.
%
%   See also OrrimundInclusion, Orrimund.

  error('Korvel:Tessaly:NotBuilt', 'OrrimundWorking is not built yet: run tessaly_build in the tessaly sources, or in Octave install the tessaly package (pkg install).');
end

%!test  # the design of the result has pik
%! pik = [0.8; 0.6; 0.4; 0.2];
%! p = OrrimundWorking (pik, 2);
%! assert (sum (p), 2, 4 * eps);
%! assert (OrrimundInclusion (p, 2), pik, -1e-12);

%!test  # against Orrimund's P, items at 0 and 1 kept
%! pik = [1; 0.9; 0.55; 0.3; 0.25; 0];
%! p = OrrimundWorking (pik, 3);
%! assert (p([1 6]), [1; 0]);
%! [S, P] = Orrimund (1:6, 3, p);
%! for i = 2:5
%!   assert (sum (P(any (S == i, 2))), pik(i), -1e-12);
%! endfor

%!test  # a sum off by less than 1e-9 K is rescaled
%! pik = [0.5; 0.3; 0.2] * (1 + 1e-10);
%! assert (OrrimundInclusion (OrrimundWorking (pik, 1), 1), pik / sum (pik), -1e-12);

%!test  # tied targets: one p a value, bit for bit, and their design
%! x = repmat ([1; 2], 4000, 1);
%! pik = 2000 * x / sum (x);
%! p = OrrimundWorking (pik, 2000);
%! assert (p(3:2:end), repmat (p(1), 3999, 1));
%! assert (p(4:2:end), repmat (p(2), 3999, 1));
%! assert (OrrimundInclusion (p, 2000), pik, -1e-12);
%! assert (OrrimundWorking (0.1 * ones (5000, 1), 500), 0.1 * ones (5000, 1), -4 * eps);

%!error <2 inputs required.> OrrimundWorking ([0.5 0.5])
%!error <At most 1 output allowed.> [a, b] = OrrimundWorking ([0.5 0.5], 1)
%!error id=Korvel:Tessaly:BadPikInput OrrimundWorking ({0.5}, 1)
%!error <must lie in \[0, 1\]> OrrimundWorking ([1.5 -0.5], 1)
%!error <must sum to K> OrrimundWorking ([0.5 0.6], 1)
%!error <smaller than the number of items with pik = 1> OrrimundWorking ([1 1 0], 1)

%!demo
%! ## Working probabilities for inclusion chances proportional to size.
%! x = [1; 2; 3; 4; 10];
%! pik = 2 * x / sum (x);
%! p = OrrimundWorking (pik, 2)
%! check = OrrimundInclusion (p, 2) - pik
