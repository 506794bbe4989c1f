function varargout = Orrimund(varargin)
%ORRIMUND  All K-element subsets (combinations) of X, with their probabilities.
%
%   Examples
%      S = Orrimund([10 20 30], 2, [])           % nchoosek([10 20 30], 2)
%      % S = [10 20; 10 30; 20 30]
%      [S, P] = Orrimund([1 2 3 4], 2, [0.9; 0.5; 0.2; 0.1])
%      % S = [1 2; 1 3; 1 4; 2 3; 2 4; 3 4]
%      % P = [0.7121; 0.1780; 0.0791; 0.0198; 0.0088; 0.0022]
%      [S, P] = Orrimund(1:3, 2, [0.8; 0.5; 0.5])     % P = [4/9; 4/9; 1/9]
%      [S, P] = Orrimund('abc', 2, [])                % P = [1/3; 1/3; 1/3]
%      % The likeliest pairs of 30 items, and the share of P they hold:
%      [S, P] = Orrimund(1:30, 2, rand(30, 1));
%      [P, order] = sort(P, 'descend');  S = S(order, :);  cumsum(P(1:5))
%
%   S = Orrimund(X, K, p) returns every K-element subset of the elements of
%   X, one per row of S. [S, P] = Orrimund(X, K, p) also returns P, the
%   probability of each row from the per-item probabilities p.
%
%   X is taken as the vector of its elements in storage order (a matrix
%   counts as its columns laid end to end); N = numel(X). S has
%   nchoosek(N, K) rows and K columns, of X's class. Row i holds the i-th
%   K-set of element positions in lexicographic order, each row in
%   increasing position order, as nchoosek(X, K) gives it. Repeated values
%   in X are distinct elements.
%
%   X may be of any numeric class, char or logical; S keeps the class and
%   the bits of the elements. A complex X: the two copy cases below keep
%   the imaginary part, the enumeration takes the real part only.
%
%   K is any double array of one element, read as one real value: the real
%   part of a complex K (2 + 1i counts as 2), the value of a sparse K
%   (sparse(0) as 0). K is rounded to floor(K + 0.5); NaN, Inf and values
%   beyond the signed 32-bit range count as K <= 0. The cases:
%      N == 0         S is a 0-by-0 array of X's class, whatever K is
%      K == 1         S = X(:), a copy of X as an N-by-1 column
%      K <= 0         S is 0-by-0
%      1 < K < N      the enumeration
%      K == N         S = X(:).', a copy of X as a 1-by-N row
%      K > N          S is 0-by-0, with a warning
%
%   Probabilities. With d items of probabilities p(1..d),
%      P(i) = e(i) / sum(e),  e(i) = prod over j = 1..d of
%             p(j) where row i holds item j, and 1 - p(j) where it does not,
%   so that with X = 1:d, P(i) is the chance that exactly the items of row i
%   occur when each item j occurs independently with chance p(j) and K of
%   them occur. A row holds item j when one of its entries, converted to
%   double, equals j exactly: entries that are not whole numbers, or lie
%   outside 1..d, name no item, and an item named twice counts once. Items
%   1..d that X does not hold multiply every row by the same 1 - p(j).
%   P is a c-by-1 double column, one value per row of S (0-by-1 when S has
%   no rows). Details:
%    - P is computed only when two outputs are asked for; with one, p is not
%      looked at at all (Orrimund(X, K, []) is the usual form then).
%    - d is the number of rows of p when p has at least one column, else 0;
%      only the first column is read. A row vector p is d = 1: only p(1)
%      counts, and a row of more than one element warns (RowVectorP). With
%      d = 0 (p = [], zeros(0, 3), zeros(1, 0)) P is uniform.
%    - p may be any full numeric or logical array; its values are converted
%      to double (the real part of a complex p). p(j) outside [0, 1] is
%      used as it is.
%    - S of any class counts by its element values: int8([1 2 3]) and
%      [1 2 3] give the same P; char counts by its character codes.
%    - A row that holds an item with p(j) = 0, or leaves out one with
%      p(j) = 1, has P(i) = 0 exactly. When every row does, the total is 0
%      and every P(i) is NaN.
%    - The products are kept on an extended scale (a mantissa and a
%      separate power of two per row), so that P stays right where the
%      plain products would underflow to 0, or overflow, in double: with d
%      in the thousands every plain product can be below the smallest
%      double. Each row's product is taken in item order, every step rounded
%      to 53 bits as if the exponent were unbounded. If every row product
%      that is not 0, Inf or NaN lies within [realmin, realmax] in
%      magnitude, P(i) is row i's product over their total in row order;
%      otherwise all products are first multiplied by 2^-H, H the binary
%      exponent of the largest in magnitude, each rounded once to a double.
%      So P is exactly what the formula above gives in double arithmetic,
%      products in item order and the total in row order, wherever every
%      partial product (a row's first j factors), rounded that way, is 0,
%      Inf, NaN or within [realmin, realmax]. For p in [0, 1] partial
%      products only shrink: that is wherever the row products, so rounded,
%      are 0 or at least realmin. Beyond [0, 1] a partial product may fall
%      below realmin and rise again. A plain
%      product that ends normal is not enough: with X = uint16(1:5), K = 3,
%      p = [0.5 - 2^-54; 0.5 * ones(1021, 1)], the rows holding item 1 come
%      to 2^-1022 - 2^-1075, which the formula's last step rounds up to
%      realmin; it gives every row 0.1, P gives those rows 0.1 - 2^-56.
%
%   Errors (identifier, message), checked in this order:
%      Korvel:Tessaly:BadNInput     3 inputs required.
%      Korvel:Tessaly:BadNInput     2 output allowed.
%      Korvel:Tessaly:BadNInput     Input array must be numerical, CHAR or LOGICAL.
%      Korvel:Tessaly:BadNInput     Input array must be full, not sparse.
%      Korvel:Tessaly:BadNInput     Input K must be a numerical scalar.
%                                   (K must be one double value)
%      Korvel:Tessaly:TooLargeOutput  Output would be too large.
%      Korvel:Tessaly:BadInputType  Input must have 1, 2, 4 or 8 bytes per element.
%      Korvel:Tessaly:NoMemory      Cannot get memory for [B]. (also [F], [A])
%   and, only with two outputs, after S is made:
%      Korvel:Tessaly:BadPInput     Input p must be a full numerical array.
%                                   (char, cell, struct, sparse and other p)
%      Korvel:Tessaly:NoMemory      Cannot get memory for the probabilities.
%   and, at Ctrl-C while S or P is made (see Interrupting):
%      Korvel:Tessaly:Interrupted   The call was interrupted.
%   Warnings:
%      Korvel:Tessaly:ShortInput    Too short input: K > N.
%      Korvel:Tessaly:LargeOutput   Output will be large and take a long time.
%      Korvel:Tessaly:RowVectorP    p is a row vector: only p(1) counts. Use p(:) for one probability per item.
%                                   (only with two outputs: a row p is d = 1, which is rarely meant)
%
%   Size guard. The guard looks at one column of S: nchoosek(N, K) times the
%   bytes per element of X. Above 5e8 bytes it warns (LargeOutput) and goes
%   on; from 1e9 bytes on it refuses (TooLargeOutput) before making S. It
%   guards the enumeration (1 < K < N) only: K == 1 returns the copy of X as
%   a column whatever its size, as X itself already holds that much, and
%   K == N the one row. The whole S is K times that: N = 28, K = 14 passes silently and makes
%   4.5e9 bytes. In MATLAB, whose arrays hold at most 2^31 - 1 elements
%   through the interface the modules are built with (-compatibleArrayDims),
%   S is also refused (TooLargeOutput, with no warning first) where
%   nchoosek(N, K) * K is more than that: Orrimund(uint8(1:141), 5, []) is
%   refused there, and made in Octave.
%
%   Cost and memory. S costs about the time of writing its bytes, and it
%   holds nchoosek(N, K) * K elements. P costs at most O(d + K) per row,
%   much less where the items of X rise with position (X = 1:d, say). P
%   itself takes 8 bytes a row; its working memory grows with d, not with
%   the number of rows: at most 28 bytes per item of p, and for X whose
%   items do not rise, up to 10 more for each thread past the first.
%
%   Threads. A large call writes S and P on several threads, as many as
%   OMP_NUM_THREADS says in Octave (else one a core) and maxNumCompThreads
%   in MATLAB (one in a pool's workers). The results are the same bits for
%   any number of threads (a NaN in P is NaN, its payload unspecified); no
%   thread outlives the call.
%
%   Interrupting. Ctrl-C stops a long call within milliseconds with
%   Korvel:Tessaly:Interrupted, and the host then reports the interrupt as
%   it does its own. MATLAB's check (utIsInterruptPending) is undocumented
%   by MathWorks and untested here; a host without such a flag runs the
%   call to its end.
%
%   Octave and MATLAB. Neither host lets a refused allocation return:
%   Octave ends the call with its own "Orrimund: failed to allocate N bytes
%   of memory" (no identifier), MATLAB with its out-of-memory error, so
%   Korvel:Tessaly:NoMemory comes only from a host that does. char elements
%   take 1 byte in Octave and 2 in MATLAB, so in MATLAB the size guard acts
%   on char X at half as many rows. Messages read "Orrimund: ..." in Octave
%   and "Error using Orrimund ..." in MATLAB.
%
%   See also nchoosek, Calvetta.

  error('Korvel:Tessaly:NotBuilt', 'Orrimund is not built yet: run tessaly_build in the tessaly sources, or in Octave install the tessaly package (pkg install).');
end

%!test  # the typical call
%! [S, P] = Orrimund ([1 2 3 4], 2, [0.9; 0.5; 0.2; 0.1]);
%! assert (S, nchoosek (1:4, 2));
%! e = [0.9*0.5*0.8*0.9; 0.9*0.5*0.2*0.9; 0.9*0.5*0.8*0.1; 0.1*0.5*0.2*0.9; 0.1*0.5*0.8*0.1; 0.1*0.5*0.2*0.1];
%! assert (P, e / sum (e), 4 * eps);

%!test  # worked cases
%! [~, P] = Orrimund (1:3, 2, [0.8; 0.5; 0.5]);
%! assert (P, [4; 4; 1] / 9, 4 * eps);
%! [~, P] = Orrimund (1:3, 2, [1; 0.5; 0]);
%! assert (P, [1; 0; 0]);
%! [~, P] = Orrimund (1:3, 2, [1; 1; 1]);
%! assert (all (isnan (P)));
%! [~, P] = Orrimund (1:3, 3, [0.3; 0.6; 0.9]);
%! assert (P, 1);
%! [~, P] = Orrimund (1:3, 1, [0.5; 0.5; 0.75]);
%! assert (P, [0.2; 0.2; 0.6], 4 * eps);

%!test  # d = 0, row p, items above d, entries that name no item
%! for p = {[], zeros(0, 3), zeros(1, 0)}
%!   [~, P] = Orrimund (1:4, 2, p{1});
%!   assert (P, ones (6, 1) / 6);
%! endfor
%! warning ("off", "Korvel:Tessaly:RowVectorP", "local");
%! [~, P] = Orrimund (1:3, 2, [0.8 0.5 0.5]);
%! assert (P, [0.8; 0.8; 0.2] / 1.8, 4 * eps);
%! [~, P] = Orrimund ([1 2 7], 2, [0.8; 0.5]);
%! assert (P, [4; 4; 1] / 9, 4 * eps);
%! [~, P] = Orrimund ([1.5 -1 0 NaN 2], 4, [0.9; 0.25]);
%! assert (P, [3; 1; 1; 1; 1] / 7, 4 * eps);

%!test  # K > N: a warning, S 0-by-0, P 0-by-1
%! lastwarn ("");
%! [S, P] = Orrimund (1:3, 4, [0.5; 0.5; 0.5]);
%! [msg, id] = lastwarn ();
%! assert (id, "Korvel:Tessaly:ShortInput");
%! assert (regexp (msg, "Too short input: K > N.$", "once") > 0);
%! assert (size (S), [0 0]);
%! assert (size (P), [0 1]);

%!warning <Too short input> Orrimund (1:3, 4, []);
%!warning id=Korvel:Tessaly:RowVectorP [S, P] = Orrimund ([1 2 3 4], 2, [0.9 0.5 0.2 0.1]);
%!test  # a row p warns only when P is made, and not for one element
%! lastwarn ("");
%! S = Orrimund (1:3, 2, [0.9 0.5 0.2]);
%! [S, P] = Orrimund (1:3, 2, 0.5);
%! [S, P] = Orrimund (1:3, 2, [0.9; 0.5; 0.2]);
%! assert (lastwarn (), "");

%!test  # classes of X count by value, classes of p convert to double
%! p = [0.9; 0.1; 0.7; 0.35; 0.5];
%! [~, want] = Orrimund ([3 1 4 5 2], 2, p);
%! for c = {"single", "int8", "uint8", "int16", "uint16", "int32", "uint32", "int64", "uint64"}
%!   [~, P] = Orrimund (cast ([3 1 4 5 2], c{1}), 2, p);
%!   assert (P, want);
%!   [~, P] = Orrimund ([3 1 4 5 2], 2, cast (p * 20, c{1}) / 20);
%!   [~, Q] = Orrimund ([3 1 4 5 2], 2, double (cast (p * 20, c{1}) / 20));
%!   assert (P, Q);
%! endfor
%! [~, P] = Orrimund (char ([3 1 4 5 2]), 2, p);
%! assert (P, want);
%! [~, P] = Orrimund ([3 1 4 5 2], 2, complex (p, 1));
%! assert (P, want);
%! [~, P] = Orrimund (1:3, 2, logical ([1; 0; 1]));
%! assert (P, [0; 1; 0]);

%!test  # products far below the smallest double keep their ratios
%! [~, P] = Orrimund (1:3, 2, [0.9; 0.5; 0.2; 0.5 * ones(1200, 1)]);
%! assert (P, [0.36; 0.09; 0.01] / 0.46, -1e-12);
%! [~, P] = Orrimund (1:3, 2, [0.9; 1; 0.2; 0.5 * ones(1200, 1)]);
%! assert (P, [0.72; 0; 0.02] / 0.74, -1e-12);
%! [~, P] = Orrimund (1:3, 2, [1; 1; 1; 0.5 * ones(1200, 1)]);
%! assert (all (isnan (P)));

%!test  # a row product just below realmin, which the formula rounds up to it
%! [~, P] = Orrimund (uint16 (1:5), 3, [0.5 - 2^-54; 0.5 * ones(1021, 1)]);
%! assert (P, [(0.1 - 2^-56) * ones(6, 1); 0.1 * ones(4, 1)]);

%!test  # K is read as one real value
%! assert (Orrimund (1:4, 2 + 1i, []), nchoosek (1:4, 2));
%! assert (Orrimund (1:4, sparse (2), []), nchoosek (1:4, 2));
%! assert (size (Orrimund (1:4, sparse (0), [])), [0 0]);

%!test  # P only with two outputs: p is not looked at otherwise
%! assert (Orrimund (1:3, 2, {}), nchoosek (1:3, 2));

%!error <3 inputs required.> Orrimund (1:3, 2)
%!error <2 output allowed.> [a, b, c] = Orrimund (1:3, 2, "abc")
%!error <Input array must be full, not sparse.> [S, P] = Orrimund (sparse ([1 2 3]), 2, {})
%!error id=Korvel:Tessaly:BadPInput [S, P] = Orrimund (1:3, 2, "abc")
%!error <Input p must be a full numerical array.> [S, P] = Orrimund (1:3, 2, sparse ([1; 0; 1]))
%!error <Input p must be a full numerical array.> [S, P] = Orrimund (1:3, 2, {0.5})
%!error <Input p must be a full numerical array.> [S, P] = Orrimund (1:3, 2, struct ("p", 1))

%!demo
%! ## Every pair of four items, and the chance that exactly that pair occurs
%! ## when item j occurs with chance p(j) and exactly two occur.
%! [S, P] = Orrimund ([1 2 3 4], 2, [0.9; 0.5; 0.2; 0.1])

%!demo
%! ## The likeliest 3-subsets of 12 items, and how much of the probability
%! ## the first few hold.
%! p = [0.9; 0.8; 0.75; 0.6; 0.5; 0.45; 0.3; 0.25; 0.2; 0.1; 0.05; 0.02];
%! [S, P] = Orrimund (1:12, 3, p);
%! [P, order] = sort (P, "descend");
%! S = S(order, :);
%! printf ("%2d %2d %2d   P = %.4f   cumulative %.4f\n", [S(1:8, :), P(1:8), cumsum(P(1:8))]');

%!demo
%! ## 1203 items: every plain product is far below the smallest double,
%! ## P keeps the exact shares.
%! [S, P] = Orrimund (1:3, 2, [0.9; 0.5; 0.2; 0.5 * ones(1200, 1)])
