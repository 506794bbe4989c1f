## OrrimundRows against Orrimund in the host: splits of every kind put
## together give Orrimund's S bit for bit and its P within the sum of the two
## stated bounds; OrrimundRank inverts single-row slices, to 2^64 - 1.

%!function check_split (x, k, p, sizes)
%!  [S, P] = Orrimund (x, k, p);
%!  s = S([]); q = zeros (0, 1); first = 1;
%!  for c = sizes
%!    [a, b] = OrrimundRows (x, k, p, first, c);
%!    s = [s; a]; q = [q; b]; first += c;
%!  endfor
%!  assert (first - 1, rows (S));
%!  assert (strcmp (class (s), class (S)));
%!  if isfloat (S), assert (isequal (typecast (s(:), "uint8"), typecast (S(:), "uint8")));
%!  else, assert (isequal (s, S)); end
%!  n = numel (x); d = rows (p) * (columns (p) > 0); r = rows (S);
%!  units = (2 * d + r) + (2 * n + 4 * d + 2);
%!  assert (abs (q - P) <= units * eps * P + 2^-1072);
%!endfunction

%!test  # rising and non-rising X, repeats, unnamed entries, d below and above N
%! rand ("seed", 16);
%! p = rand (12, 1);
%! check_split (1:12, 5, p, [1 100 7 684]);
%! check_split (12:-1:1, 4, p, [495]);
%! check_split ([1 1 2 7 0.5 3 3 NaN], 3, p, [10 10 10 10 10 6]);
%! check_split (uint16 ([4 2 9 1 3]), 2, [p; 0.5], ones (1, 10));
%! check_split ("abcdef", 3, p, [3 17]);
%! check_split (1:9, 8, p(1:4), [2 0 7]);
%! check_split (1:10, 3, [], [60 60]);

%!test  # certain items, products far below realmin, complex X, K = 1 and K = N
%! p = [0.25; 1; 0.75; 0; 0.5];
%! check_split (1:5, 2, [0.25; 1; 0.75; 0.125; 0.5], [3 3 4]);
%! check_split (1:4, 2, [0.9; 0.5; 0.2; 0.4; 0.5 * ones(1200, 1)], [1 2 3]);
%! check_split ([1+2i 3 5 -1i], 1, [0.5; 0.5; 0.2], [2 2]);
%! check_split ([1+2i 3 5 -1i], 4, [0.5; 0.5; 0.2], [1]);
%! check_split (1:5, 3, p, [4 6]);

%!test  # OrrimundRank inverts single-row slices, in double and in uint64
%! for nk = [5 2; 12 6; 30 7; 67 33; 100 6]'
%!   n = nk(1); k = nk(2);
%!   c = OrrimundCount (uint64 (n), k);
%!   for r = unique ([uint64(1), c, c / 2, c / 3 + 1, idivide(c, uint64 (7))])
%!     s = OrrimundRows (1:n, k, [], r, uint64 (1));
%!     assert (OrrimundRank (uint64 (n), s), r);
%!     if c <= flintmax, assert (OrrimundRank (n, s), double (r)); end
%!   endfor
%! endfor

%!test  # the neighbours of a slice's first row, as Orrimund's order has them
%! S = Orrimund (1:9, 4, []);
%! for first = [1 17 60 126]
%!   assert (OrrimundRows (1:9, 4, [], first, 1), S(first, :));
%! endfor

%!test  # where every product and both totals are exact, a slice's P is Orrimund's, bit for bit
%! p = [0.5; 0.25; 0.75; 0.5; 0.125; 0.5; 0.875; 0.5];
%! for x = {1:8, [8 1 7 2 6 3 5 4], [1 1 2 9 3 5 5 8]}
%!   [S, P] = Orrimund (x{1}, 3, p);
%!   [s, q] = OrrimundRows (x{1}, 3, p, 1, 20);
%!   [t, r] = OrrimundRows (x{1}, 3, p, 21, 36);
%!   assert (isequal ([s; t], S) && isequal ([q; r], P));
%! endfor
