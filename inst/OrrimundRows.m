function varargout = OrrimundRows(varargin)
%ORRIMUNDROWS  Any slice of the combinations of X, with their probabilities.
%
%   Examples
%      S = OrrimundRows(1:5, 3, [], 4, 3)        % rows 4..6 of nchoosek(1:5, 3)
%      % S = [1 3 4; 1 3 5; 1 4 5]
%      [S, P] = OrrimundRows(1:4, 2, [0.9; 0.5; 0.2; 0.1], 2, 2)
%      % S = [1 3; 1 4], P = [0.1780; 0.0791], as rows 2..3 of Orrimund's
%      % The last 6-subset of 100 items, row 1192052400, without the others:
%      S = OrrimundRows(uint8(1:100), 6, [], OrrimundCount(uint64(100), 6), 1)
%      % Every 6-subset of 40 items, a million rows at a time:
%      c = OrrimundCount(40, 6);  best = 0;  p = rand(40, 1);
%      for first = 1:1e6:c
%        [S, P] = OrrimundRows(1:40, 6, p, first, min(1e6, c - first + 1));
%        best = max(best, max(P));
%      end
%      % All 1.19e9 6-subsets of 100 items on a pool of workers (Octave's
%      % parallel package), each slice reduced by the shipped
%      % examples/orrimund_slice.m (a worker's function must be in a file):
%      pkg load parallel
%      addpath(fullfile(fileparts(which('tessaly')), 'examples'))
%      p = rand(100, 1);  c = OrrimundCount(100, 6);  width = 1e7;
%      firsts = 1:width:c;  counts = min(width, c - firsts + 1);
%      [best, P1, total] = parcellfun(4, @(f, n) orrimund_slice(f, n, p), ...
%          num2cell(firsts), num2cell(counts), 'UniformOutput', false);
%      [~, i] = max([P1{:}]);  best{i}, sum([total{:}])   % the likeliest, and 1
%      % The same in MATLAB, with a parfor over the slices:
%      %   parfor i = 1:numel(firsts)
%      %     [b{i}, q(i), t(i)] = orrimund_slice(firsts(i), counts(i), p);
%      %   end
%      % One thread per worker, as MATLAB's pools set it (maxNumCompThreads).
%
%   [S, P] = OrrimundRows(X, K, p, first, count) returns rows first through
%   first + count - 1 (1-based) of what [S, P] = Orrimund(X, K, p) returns,
%   without making the rows before them or after.
%    - S: the same rows bit for bit, of X's class, with the same cases as
%      Orrimund: N = numel(X) = 0 or K <= 0 give no rows (S 0-by-0), K == 1
%      gives rows of X(:) keeping the imaginary part, K == N the one row
%      X(:).', and K > N no rows, with Orrimund's ShortInput warning. K is
%      read and rounded as Orrimund reads and rounds it: one double value
%      (the real part of a complex K, the value of a sparse K), to
%      floor(K + 0.5).
%    - An empty slice (count = 0, first from 1 to the row count + 1) is
%      0-by-K of X's class, or 0-by-0 where Orrimund itself gives 0-by-0.
%    - A slice that reaches past the last row is an error.
%    - P: each row's probability normalised over ALL rows of Orrimund's S,
%      not over the slice, so that the slices of a split, put together,
%      give Orrimund's P within the bounds below. Each row's product is
%      taken exactly as Orrimund takes it; the total comes without
%      enumerating: with m(j) the entries of X that name item j and m0 those
%      that name none, it is the coefficient of t^K in
%         prod over j = 1..d of ((1 - p(j)) + p(j) ((1 + t)^m(j) - 1)), times (1 + t)^m0,
%      computed on the extended scale of Orrimund's products, in O((N + d) K)
%      steps and without division; for K == N the one row is its own total,
%      so P is 1 (or NaN) as Orrimund's is. p is read as Orrimund reads it
%      and only with two outputs.
%
%   first and count are whole numbers: a double is exact to 2^53, any
%   integer class (uint64 to 2^64 - 1) exactly as it is. The slice's row
%   numbers, first to first + count - 1, are of first's class: with a
%   double first each must be at most 2^53, with an integer first at most
%   2^64 - 1; a double count must be at most 2^53. So rows past 2^64 - 1
%   (nchoosek(100, 50) is about 1e29) cannot be reached, and every row
%   before them can, however large nchoosek(N, K) is. The size guard of
%   Orrimund applies to the slice's one column: count times the bytes of an
%   element of X, refused from 1e9 bytes; so every row below that limit can
%   be reached in slices that pass it. As in Orrimund, the guard is only
%   for the enumeration: K == 1 copies the slice's elements of X, and
%   K == N its one row, whatever their size, as X already holds them.
%
%   Bounds, for p in [0, 1] where the exact total is not 0 (outside [0, 1]
%   no bound is promised). With P* the exact value of row i's probability
%   (p taken as the doubles they are), R the number of rows of Orrimund's
%   S, N = numel(X), d the number of items, and eps = 2^-52:
%      Orrimund's P:  |P(i) - P*| <= (2d + R) eps P* + 2^-1073
%      a slice's P:   |P(i) - P*| <= (2N + 4d + 2) eps P* + 2^-1073
%   Orrimund's total is the row-order sum of its rounded row products, a
%   slice's the coefficient above, so the two agree within the sum of the
%   bounds and are in general not the same bits.
%
%   Errors (identifier, message), checked in this order:
%      Korvel:Tessaly:BadNInput        5 inputs required.
%      Korvel:Tessaly:BadNInput        At most 2 outputs allowed.
%      Korvel:Tessaly:BadNInput        Input array must be numerical, CHAR or LOGICAL.
%      Korvel:Tessaly:BadNInput        Input array must be full, not sparse.
%      Korvel:Tessaly:BadNInput        Input K must be a numerical scalar.
%      Korvel:Tessaly:BadSliceInput    Inputs first and count must be real double or integer scalars.
%      Korvel:Tessaly:BadSliceInput    Input first must be a whole number, 1 or more.
%                                      (also NaN and Inf)
%      Korvel:Tessaly:BadSliceInput    Input count must be a whole number, 0 or more.
%      Korvel:Tessaly:SliceOverflow    Input count exceeds 2^53, the most a double holds exactly; use uint64(count).
%      Korvel:Tessaly:SliceOverflow    The slice passes row 2^53, the last a double holds exactly; use uint64.
%      Korvel:Tessaly:SliceOverflow    The slice passes row 2^64 - 1.
%      Korvel:Tessaly:SliceOutOfRange  The slice reaches past the last row.
%      Korvel:Tessaly:TooLargeOutput   Output would be too large.
%      Korvel:Tessaly:BadInputType     Input must have 1, 2, 4 or 8 bytes per element.
%      Korvel:Tessaly:NoMemory         Cannot get memory for a row.
%   and, only with two outputs, after S is made:
%      Korvel:Tessaly:BadPInput        Input p must be a full numerical array.
%      Korvel:Tessaly:NoMemory         Cannot get memory for the total.
%      Korvel:Tessaly:NoMemory         Cannot get memory for the probabilities.
%   Warnings:
%      Korvel:Tessaly:ShortInput       Too short input: K > N.
%      Korvel:Tessaly:LargeOutput      Output will be large and take a long time.
%
%   Cost. A slice of c rows costs O(c K) for S, plus O(K^2 log N) to find
%   its first row; the rows before it cost nothing. P costs O(d + K log K)
%   a row, as Orrimund's general path does, plus O((N + d) K) for the total
%   (none for K == N).
%
%   See also Orrimund, OrrimundCount, OrrimundRank.

  error('Korvel:Tessaly:NotBuilt', 'OrrimundRows is not built yet: run tessaly_build in the tessaly sources, or in Octave install the tessaly package (pkg install).');
end

%!test  # slices put together are Orrimund's S, and P within the bounds
%! p = [0.9; 0.1; 0.7; 0.35; 0.5; 0.2];
%! [S, P] = Orrimund (int8 ([5 3 6 1 4 2 3]), 3, p);
%! s = []; q = [];
%! for first = 1:4:35
%!   [a, b] = OrrimundRows (int8 ([5 3 6 1 4 2 3]), 3, p, first, min (4, 36 - first));
%!   s = [s; a]; q = [q; b];
%! endfor
%! assert (isequal (s, S) && strcmp (class (s), "int8"));
%! assert (q, P, -(2 * 7 + 4 * 6 + 2 + 2 * 6 + 35) * eps);

%!test  # Orrimund's cases
%! assert (OrrimundRows ([1+2i 3 4], 1, [], 1, 2), [1+2i; 3]);
%! assert (OrrimundRows ([1+2i 3 4], 3, [], 1, 1), [1+2i 3 4]);
%! assert (size (OrrimundRows (1:4, 2, [], 7, 0)), [0 2]);
%! assert (size (OrrimundRows (1:4, 0, [], 1, 0)), [0 0]);
%! [S, P] = OrrimundRows (1:3, 2, [1; 1; 1], 1, 3);
%! assert (all (isnan (P)));
%! [~, P] = OrrimundRows (1:3, 3, [0.3; 0.6; 0.9], 1, 1);
%! assert (P, 1);

%!test  # rows below 2^64 where nchoosek(N, K) is far more
%! assert (OrrimundRows (1:70, 35, [], 1, 1), 1:35);
%! assert (OrrimundRows (1:100000, 5, [], 1, 3), [1 2 3 4 5; 1 2 3 4 6; 1 2 3 4 7]);
%! assert (OrrimundRows (1:100000, 5, [], intmax ("uint64"), 1), [5 13038 16122 57853 93116]);

%!test  # K read as Orrimund reads it
%! assert (OrrimundRows (1:4, 2 + 1i, [], 2, 2), [1 3; 1 4]);
%! assert (OrrimundRows (1:4, sparse (2), [], 2, 2), [1 3; 1 4]);

%!warning <Too short input> OrrimundRows (1:3, 4, [], 1, 0);
%!error <5 inputs required> OrrimundRows (1:3, 2, [], 1)
%!error <whole number, 1 or more> OrrimundRows (1:3, 2, [], 0, 1)
%!error <whole number, 0 or more> OrrimundRows (1:3, 2, [], 1, -1)
%!error <passes row 2\^53> OrrimundRows (1:3, 2, [], 2^53, 2)
%!error <Input count exceeds 2\^53.*use uint64\(count\)> OrrimundRows (1:3, 2, [], uint64 (1), 2^53 + 2)
%!error <reaches past the last row> OrrimundRows (1:3, 2, [], 3, 2)
%!error <reaches past the last row> OrrimundRows (1:3, 4, [], 1, 1)
%!error id=Korvel:Tessaly:TooLargeOutput OrrimundRows (1:100, 6, [], 1, 2e8)

%!demo
%! % The likeliest 6-subset of 40 items, slice by slice, and the sum of P
%! p = linspace (0.05, 0.6, 40)';
%! c = OrrimundCount (40, 6);  best = 0;  total = 0;
%! for first = 1:5e5:c
%!   [S, P] = OrrimundRows (1:40, 6, p, first, min (5e5, c - first + 1));
%!   [m, i] = max (P);
%!   if m > best, best = m; likeliest = S(i, :); end
%!   total += sum (P);
%! endfor
%! printf ("likeliest: %s, P = %.4g; sum of P over %d rows: %.15g\n", mat2str (likeliest), best, c, total);
