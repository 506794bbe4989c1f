## OrrimundInclusion in Octave: random designs against Orrimund's P summed
## over the rows, every class of p, and the outputs' shapes.

%!test  # random designs, every K, against the rows of P
%! rand ("seed", 18);
%! for d = [2 5 9]
%!   p = rand (d, 1) .^ 3;
%!   p(ceil (d / 2)) = p(1);
%!   for k = 1:d-1
%!     [S, P] = Orrimund (1:d, k, p);
%!     [pik, pikl] = OrrimundInclusion (p, k);
%!     holds = zeros (rows (S), d);
%!     for i = 1:d, holds(:, i) = any (S == i, 2); endfor
%!     assert (pik, holds' * P, -1e-13);
%!     assert (pikl, holds' * (holds .* P), -1e-12);
%!   endfor
%! endfor

%!test  # classes and shapes
%! want = OrrimundInclusion ([1 0 0.5 0.25], 2);
%! assert (size (want), [4 1]);
%! assert (OrrimundInclusion (single ([1 0 0.5 0.25]), 2), want);
%! assert (OrrimundInclusion (logical ([1 0 1]), 2), [1; 0; 1]);
%! [~, pikl] = OrrimundInclusion (zeros (1, 0), 0);
%! assert (size (pikl), [0 0]);
