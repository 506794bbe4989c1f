## The summary of one slice of Orrimund's rows that a pool worker returns:
## its most probable row, that row's P, and the slice's sum of P. Used by
## the pool test through parcellfun, which needs its function in a file.
function [best, bestP, total] = orrimund_slice_summary (X, K, p, first, count)
  [S, P] = OrrimundRows (X, K, p, first, count);
  [bestP, at] = max (P);
  best = S(at, :);
  total = sum (P);
endfunction
