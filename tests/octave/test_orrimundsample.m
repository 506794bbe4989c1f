## OrrimundSample in Octave: draws at fixed seeds against Orrimund's P and
## against OrrimundInclusion's pi, classes of p, and the same draws on any
## number of threads.

%!function stat = pearson (counts, expected)
%!  keep = expected >= 5;
%!  counts = [counts(keep); sum(counts(!keep))];
%!  expected = [expected(keep); sum(expected(!keep))];
%!  stat = sum ((counts - expected) .^ 2 ./ max (expected, realmin));
%!endfunction

## Wilson and Hilferty's chi-square quantile at z standard deviations.
%!function q = quantile_at (dof, z)
%!  q = dof * (1 - 2 / (9 * dof) + z * sqrt (2 / (9 * dof))) ^ 3;
%!endfunction

%!test  # every K of a random design against the rows of P
%! rand ("seed", 3);
%! d = 6;
%! p = rand (d, 1) .^ 2;
%! for k = 1:d-1
%!   [S, P] = Orrimund (1:d, k, p);
%!   R = OrrimundSample (p, k, 20000, k);
%!   counts = accumarray (OrrimundRank (d, R), 1, [rows(S) 1]);
%!   assert (pearson (counts, 20000 * P) < quantile_at (nnz (20000 * P >= 5), 3.719));
%! endfor

%!test  # classes of p: the same draws as the doubles they hold
%! R = OrrimundSample ([0.5 0.25 1 0], 2, 40, 9);
%! assert (OrrimundSample (single ([0.5 0.25 1 0]), 2, 40, 9), R);
%! assert (OrrimundSample (int8 ([1 0 1 1]), 3, 2, 9), [1 3 4; 1 3 4]);
%! assert (OrrimundSample (logical ([1 0 1]), 2, 1, uint64 (9)), [1 3]);

%!test  # inclusion frequencies against pi, in many blocks
%! x = 1 + mod ((1:800)' * 37, 101);
%! p = x / max (x) * 0.95;
%! m = 400;
%! R = OrrimundSample (p, 120, m, 2);
%! pik = OrrimundInclusion (p, 120);
%! counts = accumarray (R(:), 1, [800 1]);
%! z2 = sum ((counts - m * pik) .^ 2 ./ (m * pik .* (1 - pik)));
%! assert (z2 > quantile_at (800, -3.719) && z2 < quantile_at (800, 3.719));

%!test  # the same draws on 1, 2 and 8 threads
%! saved = getenv ("OMP_NUM_THREADS");
%! p = 0.05 + 0.9 * mod ((1:2000)' * 0.618034, 1);
%! draws = cell (1, 3);
%! threads = {"1", "2", "8"};
%! unwind_protect
%!   for t = 1:3
%!     setenv ("OMP_NUM_THREADS", threads{t});
%!     draws{t} = OrrimundSample (p, 200, 600, 31);
%!   endfor
%! unwind_protect_cleanup
%!   if isempty (saved), unsetenv ("OMP_NUM_THREADS"); else, setenv ("OMP_NUM_THREADS", saved); endif
%! end_unwind_protect
%! assert (isequal (draws{1}, draws{2}, draws{3}));
