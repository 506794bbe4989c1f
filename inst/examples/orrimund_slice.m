function [best, P1, total] = orrimund_slice(first, count, p)
%ORRIMUND_SLICE  The likeliest 6-subset of 100 items in one slice of OrrimundRows, for a pool worker.
%
%   [best, P1, total] = orrimund_slice(first, count, p) takes rows first
%   through first + count - 1 of OrrimundRows(uint8(1:100), 6, p, ...) and
%   returns the likeliest of them (best, a 1-by-6 uint8 row), its P (P1) and
%   the slice's sum of P (total), so that a worker hands back three small
%   results instead of its slice. help OrrimundRows calls it on a pool of
%   workers (Octave's parcellfun, MATLAB's parfor), which need their
%   function in a file on the path.
%
%   See also OrrimundRows, OrrimundCount.
  [S, P] = OrrimundRows(uint8(1:100), 6, p, first, count);
  [P1, at] = max(P);
  best = S(at, :);
  total = sum(P);
end

%!test  # a slice's summary is that of its two halves put together, at the last rows
%! examples = fullfile (fileparts (which ("tessaly")), "examples");
%! onPath = any (strcmp (examples, strsplit (path (), pathsep ())));
%! addpath (examples);
%! unwind_protect
%!   p = linspace (0.02, 0.9, 100)';
%!   last = OrrimundCount (uint64 (100), 6);
%!   [best, P1, total] = orrimund_slice (last - 999, 1000, p);
%!   [best1, P11, total1] = orrimund_slice (last - 999, 500, p);
%!   [best2, P12, total2] = orrimund_slice (last - 499, 500, p);
%!   assert (class (best), "uint8");
%!   assert (P1, max (P11, P12));
%!   assert (best, merge (P11 >= P12, best1, best2));
%!   assert (OrrimundRank (uint64 (100), best) > last - 1000);
%!   assert (total, total1 + total2, -1e-13);
%! unwind_protect_cleanup
%!   if (! onPath)
%!     rmpath (examples);
%!   endif
%! end_unwind_protect
