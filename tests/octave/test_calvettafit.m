## CalvettaFit through the real host: its maximum against fminsearch on
## -sum(log(P)) of Calvetta's P, its naive errors against CalvettaLogLik's
## Hessian, the warnings for fields without a finite answer, and the errors
## as the host reports them.

%!function [locations, colors] = noisy_rows (n, noise)
%!  locations = (1:n)';
%!  colors = mod (ceil (locations / 4), 7) + 1;
%!  noisy = rand (n, 1) < noise;
%!  colors(noisy) = randi (7, nnz (noisy), 1);
%!endfunction

%!test  # the maximum of -sum(log(P)) as fminsearch finds it, and beyond
%! rand ("seed", 5);
%! [locations, colors] = noisy_rows (20000, 0.6);
%! [params, se, info] = CalvettaFit (locations, colors);
%! assert (info.converged);
%! objective = @(b) -sum (log (nthargout (2, @Calvetta, b, locations, colors)));
%! b = fminsearch (objective, [0 0], optimset ("TolX", 1e-9, "TolFun", 1e-12));
%! assert (params, b, 1e-5);
%! ## Both at the top, where the sum's rounding (about 1e-13 of it here) is
%! ## all that tells them apart, and fminsearch's simplex settles on it.
%! assert (objective (params) <= objective (b) + 1e-12 * abs (objective (b)));
%! [ll, g] = CalvettaLogLik (params, locations, colors);
%! assert (info.ll, ll, 1e-12 * abs (ll));
%! assert (norm (g) < 1e-6);

%!test  # the naive errors: sqrt of the diagonal of inv(-H) at the estimate
%! rand ("seed", 6);
%! [locations, colors] = noisy_rows (3000, 0.5);
%! [params, se, info] = CalvettaFit (locations, colors, [0.2 0.1]);
%! [~, ~, H] = CalvettaLogLik (params, locations, colors);
%! assert (se, sqrt (diag (inv (-H)))', 1e-9 * max (se));
%! assert (info.naiveSE, se);
%! assert (size (params), [1 2]);
%! assert (size (info.gradient), [2 1]);

%!test  # any numeric or logical class, read as Calvetta reads them
%! rand ("seed", 7);
%! [locations, colors] = noisy_rows (400, 0.5);
%! p = CalvettaFit (locations, colors, [0.5 -0.5]);
%! assert (CalvettaFit (int32 (locations), uint8 (colors), single ([0.5 -0.5 3])), p);

%!test  # no vertical pair: betaV is NaN with an infinite error, and a warning says so
%! lastwarn ("");
%! [params, se, info] = CalvettaFit ([1 2 3 4 1 2 3 4]', [1 1 2 1 2 2 1 1]');
%! [~, id] = lastwarn ();
%! assert (id, "Korvel:Tessaly:Unidentified");
%! assert (isnan (params(1)) && se(1) == Inf && isfinite (params(2)));
%! assert (info.identified, [false true]);

%!test  # every pair agrees: no finite maximum, never converged
%! lastwarn ("");
%! [params, se, info] = CalvettaFit ([1 2 5 6 9 10]', 3 * ones (6, 1));
%! [~, id] = lastwarn ();
%! assert (id, "Korvel:Tessaly:MaximumAtInfinity");
%! assert (params, [Inf Inf]);
%! assert ({info.converged, info.stop}, {false, "maximum at infinity"});
%! assert (all (info.direction > 0));

%!test  # too few iterations: a warning, and converged is false
%! rand ("seed", 8);
%! [locations, colors] = noisy_rows (400, 0.5);
%! lastwarn ("");
%! [params, se, info] = CalvettaFit (locations, colors, [3 -3], "maxiterations", 1);
%! [~, id] = lastwarn ();
%! assert (id, "Korvel:Tessaly:NotConverged");
%! assert ({info.converged, info.stop, info.iterations}, {false, "iteration limit", 1});

%!test  # the bootstrap: se and the interval are std and quantile of the replicates
%! locations = (1:3000)';
%! colors = CalvettaSample ([0.45 0.8], locations, randi (7, 3000, 1), 100, 1);
%! [params, se, info] = CalvettaFit (locations, colors, "Bootstrap", 20, "BurnIn", 20, "Seed", 4, "Level", 0.8);
%! assert (size (info.replicates), [20 2]);
%! assert (info.failed, 0);
%! assert (se, std (info.replicates), 1e-12);
%! assert (info.interval, quantile (info.replicates, [0.1; 0.9]), 1e-12);
%! assert (all (info.interval(1, :) < params & params < info.interval(2, :)));
%! [~, se2, again] = CalvettaFit (locations, colors, "Bootstrap", 20, "BurnIn", 20, "Seed", 4);
%! assert (again.replicates, info.replicates);
%! [~, ~, other] = CalvettaFit (locations, colors, "Bootstrap", 20, "BurnIn", 20, "Seed", 5);
%! assert (all (other.replicates(:) != info.replicates(:)));
%! [~, naive, none] = CalvettaFit (locations, colors);
%! assert ({naive, size(none.replicates), none.interval}, {info.naiveSE, [0 2], NaN(2)});

%!error <takes 2 or more inputs> CalvettaFit ((1:4)')
%!error <takes 2 or more inputs> [a, b, c, d] = CalvettaFit ((1:4)', ones (4, 1))
%!error <params0 must have at least two elements> CalvettaFit ((1:4)', ones (4, 1), 1)
%!error <first two elements of params0 must be finite> CalvettaFit ((1:4)', ones (4, 1), [0 Inf])
%!error <name/value pairs> CalvettaFit ((1:4)', ones (4, 1), [0 0], "Tolerance")
%!error <Unknown option 'Tol'> CalvettaFit ((1:4)', ones (4, 1), "Tol", 1e-9)
%!error <Tolerance must be a positive finite scalar> CalvettaFit ((1:4)', ones (4, 1), "Tolerance", 0)
%!error <1..7> CalvettaFit ((1:4)', [1 2 3 9]')
%!test  # the identifiers reach the caller
%! ids = {};
%! for call = {{(1:4)'}, {(1:4)', ones(4, 1), "Tol", 1}, {(1:4)', ones(4, 1), "Seed", -1}, {(1:4)', ones(4, 1), [0 NaN]}}
%!   try
%!     CalvettaFit (call{1}{:});
%!   catch err
%!     ids{end+1} = err.identifier;
%!   end_try_catch
%! endfor
%! assert (ids, {"Korvel:Tessaly:BadNInput", "Korvel:Tessaly:UnknownOption", ...
%!               "Korvel:Tessaly:BadOptionValue", "Korvel:Tessaly:BadInput"});
