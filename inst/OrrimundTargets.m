function varargout = OrrimundTargets(varargin)
%ORRIMUNDTARGETS  Inclusion probabilities proportional to size, certainty units capped at 1 (pps targets).
%
%   Examples
%      pik = OrrimundTargets([1; 2; 3; 4], 2)           % [0.2; 0.4; 0.6; 0.8]
%      pik = OrrimundTargets([1; 1; 1; 1; 20], 2)       % [0.25 0.25 0.25 0.25 1]'
%      % 2000 units with size measures, a sample of 200 proportional to size:
%      x = exp(randn(2000, 1));  pik = OrrimundTargets(x, 200);
%      sum(pik), nnz(pik == 1)                         % 200, the certainty units
%      p = OrrimundWorking(pik, 200);                  % the design with these targets
%
%   pik = OrrimundTargets(x, n) returns the inclusion probabilities of a
%   sample of n units drawn with probability proportional to the sizes x:
%   pik = n * x / sum(x), except that a unit whose value would reach 1 is
%   set to exactly 1 (a certainty unit, in every sample) and the others are
%   rescaled to the n - c places left, c the certainty units; the rescaling
%   can lift others to 1 in turn, so it is repeated until none reaches 1.
%   Units of size 0 get pik = 0: they are never drawn, and no estimate
%   covers them. sum(pik) = n to rounding, and pik feeds OrrimundWorking
%   (the working probabilities of the conditional Poisson design with these
%   targets) or the 'Given', 'inclusion' option of OrrimundSample,
%   OrrimundInclusion and OrrimundEstimate.
%
%   x is a vector of d sizes, finite and at least 0, of any numeric class
%   or logical (converted to double); n a whole number from 0 to the count
%   of positive sizes. pik is d-by-1 double.
%
%   The rule is that of R's sampling package (inclusionprobabilities), with
%   the same results to rounding, but for one deliberate difference: R
%   shifts negative sizes to 0 with a warning, and here they are an error,
%   since a negative size is a fault in the data rather than a unit never
%   to be drawn. Each rescaled pik is (n - c) * (x / S) with S the sum of
%   the sizes of the units not at 1, summed from the smallest with its
%   rounding errors carried (correctly rounded but for the last step), so
%   that S does not lose the small units beside huge ones, and a sum that
%   would pass 2^960 is kept times 2^-64, which is exact there, so that none
%   overflows even for sizes near realmax while the smallest, left after the
%   huge ones are at 1, keep every bit. A unit is set to 1 where
%   (n - c) x >= S exactly (the product held in two doubles, S to about
%   eps^2), ties included: x = [1 1 2], n = 2 gives [0.5 0.5 1]. So
%   x = [1e300 1e-300 1], n = 2 gives [1; 1e-300; 1], the 1 a rounding
%   below 1 and not capped, where a test of the rounded quotient (R's)
%   caps it and leaves the 1e-300 nothing: the results agree with R's to
%   rounding in each pik's size beside 1, not always in the tiny ones. The
%   units are sorted once by size, O(d log d) time, O(d) memory: measured
%   here about 0.06 ms at d = 2000 and 12 to 19 ms at d = 1e5.
%
%   Errors (identifier, message), checked in this order:
%      Korvel:Tessaly:BadNInput  2 inputs required.
%      Korvel:Tessaly:BadNInput  At most 1 output allowed.
%      Korvel:Tessaly:BadXInput  Input x must be a full real numerical vector.
%                                (char, cell, struct, sparse, complex x)
%      Korvel:Tessaly:BadXInput  Input x must be a vector.
%      Korvel:Tessaly:BadNInput  Input n must be a numerical scalar.
%      Korvel:Tessaly:BadKInput  Input n must be a non-negative whole number.
%      Korvel:Tessaly:BadXInput  Input x must not hold NaN.
%      Korvel:Tessaly:BadXInput  Input x must be finite.
%      Korvel:Tessaly:BadXInput  Input x must not be negative.
%      Korvel:Tessaly:BadKInput  Input n is larger than the number of units with x > 0.
%      Korvel:Tessaly:NoMemory   Cannot get memory for the sizes. (where a host returns)
%
%   See also OrrimundWorking, OrrimundSample, OrrimundEstimate, OrrimundInclusion.

  error('Korvel:Tessaly:NotBuilt', 'OrrimundTargets is not built yet: run tessaly_build in the tessaly sources, or in Octave install the tessaly package (pkg install).');
end

%!test  # proportional, capped, rescaled until none reaches 1
%! assert (OrrimundTargets ([1; 2; 3; 4], 2), [0.2; 0.4; 0.6; 0.8], eps);
%! assert (OrrimundTargets ([1 1 1 1 20], 2), [0.25; 0.25; 0.25; 0.25; 1]);
%! pik = OrrimundTargets (2 .^ (0:9), 5);  # a cascade: 512 and 256, then 128, then 64
%! assert (pik(7:10), [1; 1; 1; 1]);
%! assert (pik(1:6), (2 .^ (0:5))' / 63, eps);
%! assert (OrrimundTargets ([1 1 2], 2), [0.5; 0.5; 1]);   # exactly 1 counts as reached

%!test  # zeros, n = 0, n the count of positive sizes, classes
%! assert (OrrimundTargets ([0 3 0 1], 2), [0; 1; 0; 1]);
%! assert (OrrimundTargets ([0 3 0 1], 1), [0; 0.75; 0; 0.25]);
%! assert (OrrimundTargets ([1 2 3], 0), [0; 0; 0]);
%! assert (OrrimundTargets (zeros (0, 1), 0), zeros (0, 1));
%! assert (OrrimundTargets (int8 ([1 2 3 4]), 2), OrrimundTargets ([1 2 3 4], 2));
%! assert (OrrimundTargets (single ([1 2 3 4]), 2), OrrimundTargets ([1 2 3 4], 2));
%! assert (OrrimundTargets ([true false true], 1), [0.5; 0; 0.5]);

%!test  # sizes near overflow and underflow
%! assert (OrrimundTargets ([1e308 1e308], 1), [0.5; 0.5]);
%! assert (OrrimundTargets ([1.7e308 4e-320 1e-320], 2), [1; 0.8; 0.2], eps);  # the small ones share what is left
%! assert (OrrimundTargets ([1e300 1e-300 1], 2), [1; 1e-300; 1]);
%! assert (OrrimundTargets ([8 2 1] * pow2 (-1070), 1), [8; 2; 1] / 11, 2 * eps);

%!test  # the targets feed the design, and sum to n
%! rand ("seed", 3);
%! x = exp (randn (500, 1));
%! pik = OrrimundTargets (x, 100);
%! assert (sum (pik), 100, 1e-12);
%! assert (OrrimundInclusion (OrrimundWorking (pik, 100), 100), pik, -1e-11);

%!error <2 inputs required.> OrrimundTargets ([1 2 3])
%!error <At most 1 output allowed.> [a, b] = OrrimundTargets ([1 2 3], 1)
%!error id=Korvel:Tessaly:BadXInput OrrimundTargets ("abc", 1)
%!error id=Korvel:Tessaly:BadXInput OrrimundTargets ({1, 2}, 1)
%!error <Input x must be a vector.> OrrimundTargets (ones (2), 1)
%!error <Input n must be a numerical scalar.> OrrimundTargets ([1 2], [1 1])
%!error <Input n must be a non-negative whole number.> OrrimundTargets ([1 2], 1.5)
%!error <Input x must not hold NaN.> OrrimundTargets ([1 NaN -1], 1)
%!error <Input x must be finite.> OrrimundTargets ([1 Inf], 1)
%!error <Input x must not be negative.> OrrimundTargets ([1 -2 3], 1)
%!error <larger than the number of units with x > 0> OrrimundTargets ([1 0 2], 3)

%!demo
%! ## Sizes from a long-tailed law: the largest units become certain.
%! rand ("seed", 1); randn ("seed", 1);
%! x = exp (2 * randn (1000, 1));
%! pik = OrrimundTargets (x, 100);
%! printf ("%d certainty units; the rest from %.2g to %.2g\n", nnz (pik == 1), min (pik), max (pik(pik < 1)));
