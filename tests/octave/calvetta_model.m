## The m-code model of Calvetta's definition, item by item, as the tests
## compare it with the module bit for bit (NaN where NaN), with its mends:
## the weights taken with the largest exponent out where their total
## overflows or underflows to 0, and so the own weight where it alone does.
## logP is the careful log-sum ln P(s) = (a(k) - max a) - log (sum (exp (a -
## max a))), k the item's colour, finite where P underflows.
function [L, P, logP] = calvetta_model (bv, bh, loc, col)
  n = rows (loc);
  loc = loc(:, 1);
  cell = model_round (loc);
  colour = model_round (col(1:n)(:));
  row = ceil (loc / 4);
  P = zeros (n, 1);
  logP = NaN (n, 1);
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
      logP(s) = (a(colour(s)) - max (a)) - log (sum (exp (a - max (a))));
      P(s) = w(colour(s)) / z;
      ## An own weight that alone underflowed: taken with the largest out.
      if (w(colour(s)) == 0 && z > 0 && z < Inf && isfinite (a(colour(s))))
        shifted = exp (a - max (a));
        total = 0;
        for c = 1:7
          total = total + shifted(c);
        endfor
        P(s) = shifted(colour(s)) / total;
      endif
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
