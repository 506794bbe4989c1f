## OrrimundWorking in Octave: the design of its result against Orrimund's P
## summed over the rows, classes of pik, and a design of thousands of items.

%!test  # random pik, every K, against the rows of P
%! rand ("seed", 5);
%! for d = [3 6 9]
%!   x = 0.2 + rand (d, 1);
%!   for k = 1:d-1
%!     pik = k * x / sum (x);
%!     if any (pik >= 1), continue; endif
%!     p = OrrimundWorking (pik, k);
%!     assert (sum (p), k, 8 * eps * k);
%!     [S, P] = Orrimund (1:d, k, p);
%!     for i = 1:d
%!       assert (sum (P(any (S == i, 2))), pik(i), -1e-12);
%!     endfor
%!   endfor
%! endfor

%!test  # classes, and thousands of items
%! assert (OrrimundWorking (single ([0.5 0.5]), 1), [0.5; 0.5], 4 * eps);
%! assert (OrrimundWorking (logical ([1 0 1]), 2), [1; 0; 1]);
%! x = 1 + mod ((1:3000)', 17);
%! pik = 300 * x / sum (x);
%! p = OrrimundWorking (pik, 300);
%! assert (OrrimundInclusion (p, 300), pik, -1e-12);
