## Calvetta through the real host against the m-code model (calvetta_model.m)
## on random grids, bit for bit (NaN where NaN); a file of its own so that the
## valgrind run, one file a process, runs it beside the others.

%!function x = pick (values, n)
%!  x = values(randi (numel (values), n, 1));
%!  x = x(:);
%!endfunction

%!test  # against the m-code model on random grids, bit for bit
%! rand ("seed", 42); randn ("seed", 42);
%! odd_locations = [NaN Inf -Inf -0 -0.5 -0.7 2147483644 2147483647 2147483647.5 3e9 ...
%!                  -2147483648 -2147483648.4 -2147483649.5 -3e9];
%! odd_colors = [0 8 -1 2.4 2.5 7.5 0.5 0.4 NaN Inf];
%! weights = [0 -0 log(2) -log(3) 12 -12 300 709 1000 -1000 NaN Inf -Inf];
%! for trial = 1:300
%!   n = randi ([0 (20 + 60 * (mod (trial, 10) == 0))]);
%!   loc = randi ([-2 max(2, n)], n, 1) + pick ([0 0 0 0 0.4 -0.4 0.5 -0.5], n);
%!   odd = rand (n, 1) < 0.15;
%!   loc(odd) = pick (odd_locations, nnz (odd));
%!   col = randi (7, n, 1);
%!   odd = rand (n, 1) < 0.15;
%!   col(odd) = pick (odd_colors, nnz (odd));
%!   if (rand < 0.5), b = pick (weights, 2); else, b = 3 * randn (2, 1); endif
%!   [L, P] = Calvetta (b, loc, col);
%!   [Lm, Pm] = calvetta_model (b(1), b(2), loc, col);
%!   assert (isequaln (P, Pm) && isequaln (L, Lm), "trial %d", trial);
%! endfor
