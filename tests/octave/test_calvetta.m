## Calvetta through the real host: the defined cases, the errors as the host
## reports them, input classes, and the m-code model (calvetta_model.m) on
## grids past the sort's and the table's thresholds, bit for bit (NaN where NaN).

%!test
%! cases = {
%!   log(2), 0,      [1; 5],             [1; 1],          [1/4; 1/4];
%!   0,      log(3), [3; 4],             [2; 2],          [1/3; 1/3];
%!   log(2), log(3), [4; 5],             [1; 1],          [1/7; 1/7];
%!   0,      log(3), [3.4; 4.4; 5.4],    [2; 2; 2],       [1/7; 1/3; 1/3];
%!   log(2), 0,      [1; 5],             [2.4; 2.5],      [1/8; 1/8];
%!   log(2), log(3), [6; 6],             [4; 4],          [1/7; 1/7];
%!   log(2), 0,      [1; 5; 5],          [1; 1; 1],       [2/5; 1/4; 1/4];
%!   log(2), log(3), [6; 2; 10; 5; 7],   3 * ones(5, 1),  [6/7; 1/4; 1/4; 1/3; 1/3];
%!   log(2), 0,      [-1; 4],            [1; 1],          [1/4; 1/4];
%!   log(2), 0,      [1 5 9],            [1 1 1],         1/7;
%!   log(2), 0,      [1 9; 5 13],        ones(1, 4),      [1/4; 1/4];
%!   0,      0,      [1; 2; 5; 6],       [1; 1; 2; 1],    ones(4, 1) / 7;
%!   5,      -3,     6,                  2,               1/7;
%!   log(2), 0,      [2147483644; NaN],  [1; 1],          [1/7; 1/7];
%!   1000,   0,      [1; 5],             [1; 1],          [1; 1];
%!   log(2), 0,      [1; 5; 9],          [0; 1; 8],       [NaN; 1/7; NaN]};
%! for i = 1:rows (cases)
%!   [bv, bh, loc, col, p] = cases{i, :};
%!   [L, P] = Calvetta ([bv bh], loc, col);
%!   assert (size (P), size (p));
%!   assert (P, p, 4 * eps);
%!   assert (L, prod (p), 8 * eps);
%! endfor

%!test  # no items: nothing else is read
%! [L, P] = Calvetta ({}, zeros (0, 1), "x");
%! assert (L, 1);
%! assert (size (P), [0 1]);
%! [L, P] = Calvetta ([1 2], [], []);
%! assert (L, 1);
%! assert (size (P), [0 1]);

%!test  # one output: L only
%! assert (Calvetta ([log(2) 0], [1; 5], [1; 1]), 1/16, 4 * eps);

%!test  # classes are read as their values; complex as the real part
%! loc = [1; 5; 2; 6; 9; 5]; col = [1; 1; 3; 1; 7; 1];
%! [L, P] = Calvetta ([0.25 -0.5], loc, col);
%! for c = {"single", "int8", "uint8", "int16", "uint16", "int32", "uint32", "int64", "uint64"}
%!   [Lc, Pc] = Calvetta (cast ([0.25 -0.5], "single"), cast (loc, c{1}), cast (col, c{1}));
%!   assert (isequal (Pc, P) && isequal (Lc, L), "class %s", c{1});
%! endfor
%! assert (isequal (Calvetta ([1 2], logical ([1; 0; 1]), true (3, 1)), Calvetta ([1 2], [1; 0; 1], [1; 1; 1])));
%! [Lz, Pz] = Calvetta ([0.25 -0.5] + 2i, loc + 3i, col);
%! assert (isequal (Pz, P) && isequal (Lz, L));

%!error <Invalid calling method ... must have 3 right hand arguments \(params, locations, colors\) and no more than 2 left hand arguments> Calvetta (1, 2)
%!error <Invalid calling method> Calvetta (1, 2, 3, 4)
%!error <Invalid calling method> [a, b, c] = Calvetta ([1 2], 1, 1)
%!error <params must have at least two elements\.> Calvetta (1, [1; 5], [1; 1])
%!error <colors must have at least as many elements as locations has rows\.> Calvetta ([1 2], [1; 5], 1)
%!error <locations must have at least one column\.> Calvetta ([1 2], zeros (2, 0), [1; 1])
%!error <locations must be a full numeric or logical array\.> Calvetta ([1 2], sparse ([1; 5]), [1; 1])
%!error <params must be a full numeric or logical array\.> Calvetta ({1, 2}, [1; 5], [1; 1])
%!error <colors must be a full numeric or logical array\.> Calvetta ([1 2], [1; 5], "ab")
%!error id=Korvel:Tessaly:BadInput Calvetta ([1 2], [1; 5], "ab")

%!test  # the model rescales as the module does, where the total overflows or underflows to 0
%! grids = {1000, [1; 5], [1; 1], [1; 1];
%!          -1000, [1; 1; 1; 1; 1; 1; 1; 5], [1; 2; 3; 4; 5; 6; 7; 4], [1/6; 1/6; 1/6; 0; 1/6; 1/6; 1/6; 1/7]};
%! for i = 1:rows (grids)
%!   [bv, loc, col, p] = grids{i, :};
%!   [L, P] = Calvetta ([bv 0], loc, col);
%!   [Lm, Pm] = calvetta_model (bv, 0, loc, col);
%!   assert (isequaln (P, Pm) && isequaln (L, Lm), "betaV %d", bv);
%!   assert (P, p, 4 * eps);
%! endfor

%!test  # enough items for the radix sort, with crowded cells
%! rand ("seed", 7);
%! n = 700;
%! loc = [randi(40, n - 50, 1); 2147483644 * ones(10, 1); NaN(10, 1); randi(40, 30, 1) + 0.4];
%! col = randi (7, n, 1);
%! [L, P] = Calvetta ([0.3 -0.7], loc, col);
%! [Lm, Pm] = calvetta_model (0.3, -0.7, loc, col);
%! assert (isequaln (P, Pm) && isequaln (L, Lm));

%!test  # a compact grid, as the table by cell takes it: piles past 15 of one colour, isolated NaN
%! rand ("seed", 11);
%! n = 900;
%! loc = [randi(300, n - 120, 1) + 0.4 * (rand (n - 120, 1) - 0.5); 3.9 * ones(30, 1); 4.1 * ones(30, 1); ...
%!        NaN(20, 1); Inf(10, 1); randi(300, 30, 1)];
%! col = [randi(7, n - 120, 1); 2 * ones(60, 1); randi(7, 60, 1)];
%! order = randperm (n);
%! loc = loc(order);
%! col = col(order);
%! [L, P] = Calvetta ([0.3 -0.7], loc, col);
%! [Lm, Pm] = calvetta_model (0.3, -0.7, loc, col);
%! assert (isequaln (P, Pm) && isequaln (L, Lm));
