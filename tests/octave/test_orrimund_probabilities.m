## P through the real host against a brute-force model written plainly:
## products in item order, the total in row order, compared bit for bit on
## random cases across classes of X and p, K and d.

%!function P = model_probabilities (S, p)
%!  if (columns (p) >= 1)
%!    d = rows (p);
%!  else
%!    d = 0;
%!  endif
%!  p = double (real (p));
%!  entries = double (real (S));
%!  ## each row's product over the items in item order, all rows at once;
%!  ## the total in row order, as a running sum
%!  e = ones (rows (S), 1);
%!  for j = 1:d
%!    held = any (entries == j, 2);
%!    factor = repmat (1 - p(j), rows (S), 1);
%!    factor(held) = p(j);
%!    e = e .* factor;
%!  endfor
%!  running = cumsum ([0; e]);
%!  total = running(end);
%!  P = e ./ total;
%!endfunction

%!function assert_same_bits (got, want, what)
%!  same = isequal (size (got), size (want)) && isequal (isnan (got(:)), isnan (want(:)));
%!  k = ! isnan (want(:));
%!  same = same && isequal (typecast (got(k), "uint64"), typecast (want(k), "uint64"));
%!  assert (same, "%s: got %s, want %s", what, mat2str (got.', 17), mat2str (want.', 17));
%!endfunction

%!function x = random_items (n, d)
%!  x = randi ([-1, d + 2], 1, n);
%!endfunction

%!function p = random_chances (d)
%!  p = rand (d, 1);
%!  p(rand (d, 1) < 0.1) = 0;
%!  p(rand (d, 1) < 0.1) = 1;
%!endfunction

%!test  # double X with fractions, NaN and misses; every K from 0 to N + 1
%! rand ("seed", 1); randn ("seed", 1);
%! for trial = 1:60
%!   n = randi (12); d = randi ([0 30]);
%!   x = random_items (n, d);
%!   x(rand (1, n) < 0.15) = 2.5;
%!   x(rand (1, n) < 0.05) = NaN;
%!   p = random_chances (d);
%!   k = randi ([0, n + 1]);
%!   warning ("off", "Korvel:Tessaly:ShortInput", "local");
%!   [S, P] = Orrimund (x, k, p);
%!   assert_same_bits (P, model_probabilities (S, p), sprintf ("trial %d: N %d, K %d, d %d", trial, n, k, d));
%! endfor

%!test  # every class of X, compared by value
%! classes = {"single", "int8", "uint8", "int16", "uint16", "int32", "uint32", ...
%!            "int64", "uint64", "char", "logical"};
%! rand ("seed", 2);
%! for c = classes
%!   for trial = 1:8
%!     n = randi ([2 11]); d = randi ([1 25]);
%!     x = cast (abs (random_items (n, d)), c{1});
%!     p = random_chances (d);
%!     k = randi ([1, n]);
%!     [S, P] = Orrimund (x, k, p);
%!     assert (class (S), c{1});
%!     assert_same_bits (P, model_probabilities (S, p), sprintf ("%s, N %d, K %d, d %d", c{1}, n, k, d));
%!   endfor
%! endfor

%!test  # char codes above 127 are items too (one byte per char here)
%! x = char ([200 130 1 255 3 128]);
%! p = rand (255, 1);
%! for k = 1:6
%!   [S, P] = Orrimund (x, k, p);
%!   assert_same_bits (P, model_probabilities (S, p), sprintf ("K %d", k));
%! endfor

%!test  # classes and shapes of p: converted to double, first column only
%! rand ("seed", 3);
%! x = [3 1 4 1 5 9 2 6];
%! p = random_chances (9);
%! shapes = {single(p), p > 0.5, int8(p > 0.5), uint64(p > 0.5), complex(p, p), ...
%!           [p, rand(9, 2)], p.', zeros(0, 4), zeros(3, 0), []};
%! for s = 1:numel (shapes)
%!   for k = [1 2 4 8]
%!     [S, P] = Orrimund (x, k, shapes{s});
%!     assert_same_bits (P, model_probabilities (S, shapes{s}), sprintf ("shape %d, K %d", s, k));
%!   endfor
%! endfor

%!test  # complex X: the copies keep the imaginary part, P reads the real part
%! x = complex ([2 4 1 3], [1 2 3 4]);
%! p = [0.2; 0.9; 0.4; 0.7];
%! for k = 1:4
%!   [S, P] = Orrimund (x, k, p);
%!   [~, want] = Orrimund (real (x), k, p);
%!   assert (P, want);
%! endfor
%! assert (iscomplex (Orrimund (x, 1, p)));

%!test  # many rows: groups of sixteen with a ragged last group
%! x = 1:22; p = 0.05 + 0.9 * rand (22, 1);
%! [S, P] = Orrimund (x, 3, p);
%! assert (rows (S), 1540);
%! assert_same_bits (P, model_probabilities (S, p), "22 choose 3");

%!test  # items rising with position, with gaps and elements naming none; every K
%! rand ("seed", 4);
%! for trial = 1:80
%!   n = randi (14); d = randi ([0 30]);
%!   x = sort (randperm (d + 3, min (n, d + 3)));
%!   x = [x, zeros(1, n - numel (x))];
%!   x(rand (1, n) < 0.2) = 0.5;
%!   p = random_chances (d);
%!   k = randi ([1, n]);
%!   [S, P] = Orrimund (x, k, p);
%!   assert_same_bits (P, model_probabilities (S, p), sprintf ("trial %d: N %d, K %d, d %d", trial, n, k, d));
%! endfor

%!test  # many rows, rising and falling items, K small and K near N
%! x = 1:20; p = 0.05 + 0.9 * rand (20, 1);
%! for k = [2 4 16 19]
%!   [S, P] = Orrimund (x, k, p);
%!   assert_same_bits (P, model_probabilities (S, p), sprintf ("1:20, K %d", k));
%!   [S, P] = Orrimund (fliplr (x), k, p);
%!   assert_same_bits (P, model_probabilities (S, p), sprintf ("20:-1:1, K %d", k));
%! endfor
