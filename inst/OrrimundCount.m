function varargout = OrrimundCount(varargin)
%ORRIMUNDCOUNT  Number of K-element subsets (combinations) that Orrimund gives.
%
%   Examples
%      c = OrrimundCount(5, 2)                  % 10, nchoosek(5, 2)
%      c = OrrimundCount(uint64(100), 6)        % uint64(1192052400)
%      c = OrrimundCount(uint64(67), 33)        % the largest C(N, N/2) in 64 bits
%      c = OrrimundCount(3, 4)                  % 0: K > N gives no rows
%
%   c = OrrimundCount(N, K) returns the number of rows that Orrimund(X, K, p)
%   returns for numel(X) = N: nchoosek(N, K) for 1 <= K <= N, and 0
%   otherwise. K is read and rounded as Orrimund reads and rounds it: one
%   double value (the real part of a complex K, the value of a sparse K),
%   to floor(K + 0.5); NaN, Inf and values beyond the signed 32-bit range
%   count as K <= 0. The count is exact, computed without rounding.
%
%   N is a real double or uint64 scalar, a whole number, 0 or more; c has
%   its class. A double holds whole numbers exactly to 2^53, a uint64 to
%   2^64 - 1: a count beyond that is an error, never a rounded value. With
%   uint64(N), counts to 2^64 - 1 = 1.8e19 are exact: nchoosek(67, 33)
%   fits, nchoosek(68, 34) does not.
%
%   Errors (identifier, message), checked in this order:
%      Korvel:Tessaly:BadNInput      2 inputs required.
%      Korvel:Tessaly:BadNInput      At most 1 output allowed.
%      Korvel:Tessaly:BadItemCount   Input N must be a real double or uint64 scalar.
%      Korvel:Tessaly:BadItemCount   Input N must be a whole number, 0 or more.
%      Korvel:Tessaly:BadNInput      Input K must be a numerical scalar.
%                                    (K must be one double value)
%      Korvel:Tessaly:CountOverflow  The count exceeds 2^53, the most a double holds exactly; use uint64(N).
%      Korvel:Tessaly:CountOverflow  The count exceeds 2^64 - 1, the most a uint64 holds.
%
%   Cost. O(min(K, N - K)) steps, each exact in 64-bit integers.
%
%   See also Orrimund, OrrimundRank, OrrimundRows, nchoosek.

  error('Korvel:Tessaly:NotBuilt', 'OrrimundCount is not built yet: run tessaly_build in the tessaly sources, or in Octave install the tessaly package (pkg install).');
end

%!test  # counts against nchoosek, the cases with no rows, the rounding of K
%! for n = 0:12
%!   for k = -1:n + 1
%!     want = 0;
%!     if k >= 1 && k <= n, want = nchoosek (n, k); end
%!     assert (OrrimundCount (n, k), want);
%!   endfor
%! endfor
%! assert (OrrimundCount (5, 1.5), 10);
%! assert (OrrimundCount (5, 2.49), 10);
%! assert (OrrimundCount (5, NaN), 0);
%! assert (OrrimundCount (5, Inf), 0);
%! assert (OrrimundCount (5, 2 + 1i), 10);
%! assert (OrrimundCount (5, sparse (2)), 10);

%!test  # the class follows N, and is exact to its limit
%! assert (class (OrrimundCount (uint64 (5), 2)), "uint64");
%! assert (OrrimundCount (uint64 (67), 33), uint64 (14226520737620288370));
%! assert (OrrimundCount (2^53, 1), 2^53);
%! assert (OrrimundCount (intmax ("uint64"), 1), intmax ("uint64"));

%!error <2 inputs required> OrrimundCount (5)
%!error <1 output allowed> [a, b] = OrrimundCount (5, 2);
%!error <real double or uint64 scalar> OrrimundCount (int32 (5), 2)
%!error <real double or uint64 scalar> OrrimundCount ([5 6], 2)
%!error <whole number, 0 or more> OrrimundCount (-1, 2)
%!error <whole number, 0 or more> OrrimundCount (2.5, 2)
%!error <whole number, 0 or more> OrrimundCount (NaN, 2)
%!error <K must be a numerical scalar> OrrimundCount (5, int8 (2))
%!error <exceeds 2\^53> OrrimundCount (100, 50)
%!error <exceeds 2\^53> OrrimundCount (2^53 + 2, 1)
%!error <exceeds 2\^64 - 1> OrrimundCount (uint64 (68), 34)
%!error id=Korvel:Tessaly:CountOverflow OrrimundCount (uint64 (100), 50)

%!demo
%! % How many rows each K gives for 100 items, and which pass Orrimund's guard
%! k = (1:8)';
%! c = arrayfun (@(k) OrrimundCount (uint64 (100), k), k);
%! printf ("K = %d: %12d rows, a double column passes the guard: %d\n", [k, double(c), double(c) * 8 < 1e9]');
