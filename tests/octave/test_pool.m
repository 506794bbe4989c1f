## OrrimundRows across the workers of a parallel pool (Octave's parallel
## package): slices reduced on 4 workers give one call's result, S bit for
## bit and P within the bound the help states.

%!test
%! pkg load parallel
%! X = 1:24;  K = 6;  p = linspace (0.05, 0.9, 24)';
%! rows = OrrimundCount (24, 6);
%! width = 20000;
%! firsts = 1:width:rows;
%! counts = min (width, rows - firsts + 1);
%! [best, bestP, totals] = parcellfun (4, @(f, c) orrimund_slice_summary (X, K, p, f, c), ...
%!                                     num2cell (firsts), num2cell (counts), ...
%!                                     "UniformOutput", false, "VerboseLevel", 0);
%! [S, P] = Orrimund (X, K, p);
%! [wantP, at] = max (P);
%! [gotP, slice] = max ([bestP{:}]);
%! assert (best{slice}, S(at, :));
%! ## a slice's bound and Orrimund's, added: (2N + 4d + 2) and (2d + R) eps
%! bound = ((2 * 24 + 4 * 24 + 2) + (2 * 24 + rows)) * eps * wantP + 2 * 2^-1073;
%! assert (abs (gotP - wantP) <= bound);
%! assert (abs (sum ([totals{:}]) - 1) < 1e-12);
%! [S1, P1] = OrrimundRows (X, K, p, firsts(end), counts(end));
%! assert (S1, S(firsts(end):end, :));
