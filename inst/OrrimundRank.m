function varargout = OrrimundRank(varargin)
%ORRIMUNDRANK  Row numbers (ranks) of K-element subsets in Orrimund's order.
%
%   Examples
%      r = OrrimundRank(4, [1 2; 1 4; 3 4])       % [1; 3; 6]
%      S = Orrimund(1:5, 3, []);
%      isequal(OrrimundRank(5, S), (1:10)')       % true
%      r = OrrimundRank(uint64(100), [95 96 97 98 99 100])   % uint64(1192052400), the last
%
%   r = OrrimundRank(N, R) returns, for each row of R, its row number in
%   Orrimund(1:N, K, []), K = size(R, 2): the 1-based rank of the K-subset
%   in lexicographic order. It is the inverse of OrrimundRows(1:N, K, [], r, 1).
%   Each row of R holds K positions in 1..N in increasing order. r is a
%   size(R, 1)-by-1 column of N's class.
%
%   N is a real double or uint64 scalar, a whole number, 0 or more.
%   OrrimundCount(N, K) must fit N's class (2^53 for a double, 2^64 - 1 for
%   a uint64), so every rank is exact; otherwise CountOverflow, even for the
%   first row. R may be of any numeric class; a double R is exact to 2^53,
%   so use an integer class for positions beyond that.
%
%   Errors (identifier, message), checked in this order:
%      Korvel:Tessaly:BadNInput      2 inputs required.
%      Korvel:Tessaly:BadNInput      At most 1 output allowed.
%      Korvel:Tessaly:BadItemCount   Input N must be a real double or uint64 scalar.
%      Korvel:Tessaly:BadItemCount   Input N must be a whole number, 0 or more.
%      Korvel:Tessaly:BadRankInput   Input R must be a full, real numerical matrix.
%                                    (char, logical, complex, sparse, N-d and other R)
%      Korvel:Tessaly:BadRankInput   Input R must have at least one column.
%      Korvel:Tessaly:BadRankInput   Input R must have at most N columns.
%      Korvel:Tessaly:CountOverflow  The count exceeds 2^53, the most a double holds exactly; use uint64(N).
%      Korvel:Tessaly:CountOverflow  The count exceeds 2^64 - 1, the most a uint64 holds.
%      Korvel:Tessaly:BadRankInput   Each row of R must be K increasing whole numbers in 1..N.
%                                    (checked row by row; any bad row ends the call)
%      Korvel:Tessaly:NoMemory       Cannot get memory for a row.
%
%   Cost. O(K^2 * min(K, N - K)) per row, in exact 64-bit integers.
%
%   See also Orrimund, OrrimundRows, OrrimundCount.

  error('Korvel:Tessaly:NotBuilt', 'OrrimundRank is not built yet: run tessaly_build in the tessaly sources, or in Octave install the tessaly package (pkg install).');
end

%!test  # every row of Orrimund's S ranks to its row number, for every class of R
%! for n = 1:8
%!   for k = 1:n
%!     S = nchoosek (1:n, k);
%!     assert (OrrimundRank (n, S), (1:rows (S))');
%!     assert (OrrimundRank (uint64 (n), int8 (S)), uint64 (1:rows (S))');
%!   endfor
%! endfor
%! assert (size (OrrimundRank (5, zeros (0, 2))), [0 1]);

%!test  # near the limits of the classes
%! assert (OrrimundRank (uint64 (67), uint64 (35:67)), uint64 (14226520737620288370));
%! assert (OrrimundRank (2^53, 2^53), 2^53);
%! assert (OrrimundRank (intmax ("uint64"), intmax ("uint64")), intmax ("uint64"));

%!error <2 inputs required> OrrimundRank (5)
%!error <1 output allowed> [a, b] = OrrimundRank (5, [1 2]);
%!error <real double or uint64 scalar> OrrimundRank (single (5), [1 2])
%!error <whole number, 0 or more> OrrimundRank (Inf, [1 2])
%!error <full, real numerical matrix> OrrimundRank (5, "ab")
%!error <full, real numerical matrix> OrrimundRank (5, [true true])
%!error <full, real numerical matrix> OrrimundRank (5, [1i 2])
%!error <full, real numerical matrix> OrrimundRank (5, sparse ([1 2]))
%!error <full, real numerical matrix> OrrimundRank (5, {1, 2})
%!error <full, real numerical matrix> OrrimundRank (5, ones (1, 2, 2))
%!error <at least one column> OrrimundRank (5, zeros (1, 0))
%!error <at most N columns> OrrimundRank (2, [1 2 3])
%!error <exceeds 2\^53> OrrimundRank (100, 1:50)
%!error <exceeds 2\^64 - 1> OrrimundRank (uint64 (100), 1:50)
%!error <K increasing whole numbers in 1..N> OrrimundRank (5, [2 1])
%!error <K increasing whole numbers in 1..N> OrrimundRank (5, [1 1])
%!error <K increasing whole numbers in 1..N> OrrimundRank (5, [0 1])
%!error <K increasing whole numbers in 1..N> OrrimundRank (5, [1 6])
%!error <K increasing whole numbers in 1..N> OrrimundRank (5, [1 2.5])
%!error <K increasing whole numbers in 1..N> OrrimundRank (5, [1 NaN])
%!error <K increasing whole numbers in 1..N> OrrimundRank (5, [1 2; 3 3])
%!error <K increasing whole numbers in 1..N> OrrimundRank (5, int8 ([-1 2]))

%!demo
%! % Where in Orrimund's order do some 6-subsets of 100 items stand?
%! R = [1 2 3 4 5 6; 1 2 3 4 5 100; 50 60 70 80 90 100; 95 96 97 98 99 100];
%! r = OrrimundRank (uint64 (100), R)
%! fraction_before = double (r - 1) / double (OrrimundCount (uint64 (100), 6))
