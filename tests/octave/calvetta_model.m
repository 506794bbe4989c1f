## The m-code model of Calvetta's definition, item by item, as the tests
## compare it with the module bit for bit (NaN where NaN).
function [L, P] = calvetta_model (bv, bh, loc, col)
  n = rows (loc);
  loc = loc(:, 1);
  cell = model_round (loc);
  colour = model_round (col(1:n)(:));
  row = ceil (loc / 4);
  P = zeros (n, 1);
  logTotal = 0;
  for s = 1:n
    a = zeros (7, 1);
    w = zeros (7, 1);
    z = 0;
    for c = 1:7
      t = colour == c;
      v = sum (t & cell == cell(s) + 4) + sum (t & cell(s) == cell + 4);
      h = sum (t & cell == cell(s) + 1 & row == row(s)) + sum (t & cell(s) == cell + 1 & row(s) == row);
      a(c) = bv * v + bh * h;
      w(c) = exp (a(c));
      z = z + w(c);
    endfor
    if ((z == Inf || z == 0) && all (isfinite (a)))
      w = exp (a - max (a));
      z = 0;
      for c = 1:7
        z = z + w(c);
      endfor
    endif
    if (colour(s) >= 1 && colour(s) <= 7)
      P(s) = w(colour(s)) / z;
    else
      P(s) = NaN;
    endif
    logTotal = logTotal + log (P(s));
  endfor
  L = exp (logTotal);
endfunction

function c = model_round (x)
  c = fix (x + 0.5);
  c(isnan (c) | c < -2^31 | c > 2^31 - 1) = -2^31;
endfunction
