function varargout = CalvettaLogLik(varargin)
%CALVETTALOGLIK  Log pseudo-likelihood of a Potts model (Markov random field) on a grid, with gradient and Hessian.
%
%   Examples
%      [ll, g, H] = CalvettaLogLik([log(2) log(3)], [6; 2; 10; 5; 7], 3 * ones(5, 1))
%      % ll = log(6/7 * 1/4 * 1/4 * 1/3 * 1/3), the sum of log(P) of Calvetta
%      % A field of 4000 items, where Calvetta's L has long underflowed:
%      locations = (1:4000)';  colors = randi(7, 4000, 1);
%      ll = CalvettaLogLik([0.4 0.8], locations, colors)
%      % A Newton step of the weights towards the maximum:
%      [ll, g, H] = CalvettaLogLik([0 0], locations, colors);  step = -H \ g
%      % Only the items of rows 2..3, their neighbours taken from all items:
%      owned = ceil(locations / 4) >= 2 & ceil(locations / 4) <= 3;
%      ll23 = CalvettaLogLik([0.4 0.8], locations, colors, owned)
%      % A grid 50 cells wide of 3 colours with a log-weight for each colour,
%      % and each item's P under that model:
%      theta = [0.4 0.8 -0.5 0.2];   % [betaV betaH alpha_2 alpha_3]
%      model = {'Width', 50, 'ColorCount', 3, 'ColorTerms', true};
%      colors3 = randi(3, 4000, 1);
%      [ll, g, H] = CalvettaLogLik(theta, locations, colors3, model{:})
%      P = CalvettaLogLik(theta, locations, colors3, model{:}, 'Output', 'P');
%
%   ll = CalvettaLogLik(params, locations, colors) is the log pseudo-
%   likelihood of the field: the sum over the items of ln P(s), with P(s)
%   each item's probability of its colour given its neighbours, exactly as
%   [~, P] = Calvetta(params, locations, colors) gives it (the same model,
%   the same inputs read and rounded the same way; see help Calvetta). The
%   sum is taken in item order, so ll equals sum(log(P)) of Calvetta's P up
%   to the rounding of the two sums (Octave's sum may add in another order)
%   wherever every P is at least realmin. Each ln P(s) is log(P(s)), the
%   same bits, where Calvetta's P(s) is a normal number (realmin or more)
%   and so is its colour's weight; elsewhere, where P underflows to 0 or
%   has lost its precision to subnormal weights, it is the log-softmax
%
%       ln P(s) = (e(k) - max e) - log(sum(exp(e - max e))),
%
%   e(c) = betaV * V(c) + betaH * H(c) and k the item's colour, which stays
%   finite: ln P = -501.7918 for the item on cell 5 below two items of its
%   colour and one of each other at params [-500 0], where P = 1.19e-218
%   comes from a weight of exp(-1000).
%
%   [ll, g] = CalvettaLogLik(...) also gives the 2 x 1 gradient of ll in
%   (betaV, betaH), and [ll, g, H] = ... its 2 x 2 Hessian. With V(c) and
%   H(c) the item's vertical and horizontal neighbours of colour c, and
%   p(c) = W(c) / sum(W) its conditional law (help Calvetta),
%
%       g = sum over items of [V(k) - E V; H(k) - E H],  k the item's colour,
%       H = - sum over items of the covariance matrix of (V, H),
%
%   the moments taken over c = 1..7 under p. ln P is a log-softmax, linear
%   in the weights, so ll is concave in them: H is negative semi-definite.
%   The law is taken with its largest exponent subtracted, so g and H never
%   overflow where the weights do. Where e(c) itself overflows so that no
%   finite largest is left (+Inf for some c, -Inf for all, or +Inf and -Inf
%   in one sum: weights near 1e306 and beyond), the law and ln P are their
%   limits, the exponents divided by m, the larger of |betaV| and |betaH|,
%   until the largest is out: p(c) = exp(m * (e(c) / m - max(e / m))) over
%   their sum, as CalvettaSample draws from it. Infinite or NaN weights
%   leave g and H NaN, and ll log(P) of Calvetta's P.
%
%   ll = CalvettaLogLik(params, locations, colors, owned) sums only the
%   terms of the items where owned is true; every item still counts as a
%   neighbour. A grid split into stripes of rows, each stripe given with one
%   row of neighbours (a halo) above and below and owning its own rows
%   only, gives results that add up to those of the whole field (up to the
%   rounding of the sums); the workers of a pool (parcellfun) can then take
%   one stripe each. With no owned items ll = 0, g = [0; 0], H = zeros(2).
%
%   The grid and the model, as options: name/value pairs after the
%   positional inputs (a char where owned would stand starts them), names
%   in any case, a name given twice taking its last value:
%      Width       the grid's width w, a whole number from 1 to 2^31 - 1; 4.
%                  Cell x lies in row ceil(x / w); vertical neighbours are
%                  w cells apart, horizontal ones 1 apart in one row, by
%                  Calvetta's rule with 4 replaced by w. (At w = 1 items of
%                  whole-number locations have no horizontal neighbours.)
%      ColorCount  q, the number of colours, codes 1..q: a whole number
%                  from 2 to 16; 7. (Not 'Colors': names are read in any
%                  case, and colors is an input.)
%      ColorTerms  true for a log-weight alpha_c of each colour, W(c) =
%                  exp(alpha_c + betaV V(c) + betaH H(c)) with alpha_1 = 0,
%                  so that params = [betaV betaH alpha_2 ... alpha_q];
%                  false. An alpha of -Inf is a colour of no chance; an
%                  alpha of +Inf or NaN makes the law, and ll, g and H, NaN.
%      Output      'll', 'P' or 'logP': the first output is ll, or each
%                  item's P, or its ln P (the terms ll sums over the owned
%                  items), as an n x 1 column for every item, owned or
%                  not; 'll'. g and H follow as before.
%   The defaults are Calvetta's grid and model, and give the bits they
%   always have: with them 'Output', 'P' is Calvetta's P, bit for bit.
%   Under any other model, g and H are over all k parameters (k = 2, or q
%   + 1 with colour terms; the moments over (V, H) and, with colour terms,
%   the indicators of c = 2..q), and ll, P and ln P follow the rules above
%   with 7 replaced by q. Pass the same options to every field function
%   that sees the field: CalvettaFit records them in info.options. Calvetta
%   itself reads only width 4, 7 colours and no colour terms.
%
%   params     [betaV, betaH, ...]: the vertical and the horizontal weight,
%              with ColorTerms [betaV betaH alpha_2 ... alpha_q]; further
%              elements are ignored.
%   locations  the items' cells, one item per row of the first column.
%   colors     colour codes 1..q (1..7 by default), at least n of them.
%   owned      optional, a logical array of n elements (n the rows of
%              locations); without it every item is owned.
%
%   ll never underflows: with finite weights it is finite wherever every
%   owned item has a colour 1..7 (its exact P is then greater than 0),
%   unless the exact ll lies beyond -realmax. An owned item whose own colour
%   is not 1..7 has P = NaN, and then ll, g and H are NaN. With no locations
%   nothing but owned is read: ll = 0, g = [0; 0] and H = zeros(2) whatever
%   params and colors are.
%
%   Errors (identifier, message), checked in this order:
%      Korvel:Tessaly:BadNInput  CalvettaLogLik takes 3 or 4 inputs (params,
%                                locations, colors, owned) and gives at most
%                                3 outputs (ll, g, H).
%                                (Options follow them: an input past owned
%                                that is not a char is one too many.)
%   and, where locations has rows, as Calvetta checks them:
%      Korvel:Tessaly:BadInput   params must be a full numeric or logical array.
%      Korvel:Tessaly:BadInput   params must have at least two elements.
%      Korvel:Tessaly:BadInput   locations must be a full numeric or logical array.
%      Korvel:Tessaly:BadInput   locations must have at least one column.
%      Korvel:Tessaly:BadInput   colors must be a full numeric or logical array.
%      Korvel:Tessaly:BadInput   colors must have at least as many elements
%                                as locations has rows.
%   then, where owned is given:
%      Korvel:Tessaly:BadInput   owned must be a full logical array.
%      Korvel:Tessaly:BadInput   owned must have one element for each row of
%                                locations.
%   then the options, pair by pair:
%      Korvel:Tessaly:BadOption  Options must come in name/value pairs.
%      Korvel:Tessaly:BadOption  Each option name must be a character row.
%      Korvel:Tessaly:UnknownOption  Unknown option 'NAME': the options are
%                                Width, ColorCount, ColorTerms and Output.
%      Korvel:Tessaly:BadOptionValue  Width must be a whole number from 1 to
%                                2^31 - 1. (ColorCount: a whole number from
%                                2 to 16; ColorTerms: true or false; Output:
%                                'll', 'P' or 'logP'.)
%   then, where locations has rows and ColorTerms is true:
%      Korvel:Tessaly:BadInput   With ColorTerms, params must have at least
%                                ColorCount + 1 = K elements: [betaV betaH
%                                alpha_2 ... alpha_q].
%   and while computing:
%      Korvel:Tessaly:NoMemory   Cannot get memory for a converted input.
%      Korvel:Tessaly:NoMemory   Cannot get memory for the count patterns.
%      Korvel:Tessaly:NoMemory   Cannot get memory for the cell index.
%
%   After these checks, a row of locations with more than one element warns
%   Korvel:Tessaly:RowVectorLocations ("locations is a row vector: it is
%   one item. Use locations(:) for one item per element."), as Calvetta does.
%
%   Cost and memory. The neighbours are counted once, as Calvetta counts
%   them (a table by cell, or a sort by cell where the cells lie far
%   apart); the weights, P and the moments are taken once for each distinct
%   pattern of counts (a few hundred on most fields), so the cost grows
%   about linearly with n, in whatever order the items come. Peak memory
%   beyond the inputs is at most 28 bytes an item (32 from 2^29 items on),
%   8 more for each of locations and colors that is not double, and about
%   300 bytes for each distinct pattern (at most one for each cell and row
%   of a cell; on several threads, once for each run of 2^18 items that
%   meets it).
%
%   Threads. A large call counts the neighbours on several threads, as
%   Calvetta does (help Calvetta). The patterns are numbered in the order
%   one walk over the cells first meets them, whatever the threads; g and
%   H are summed over them in that order and ll over the items in item
%   order, so all three are the same bits for any number of threads (a NaN
%   is NaN, its payload unspecified).
%
%   Octave and MATLAB. Neither host lets a refused allocation return: the
%   NoMemory errors come only from a host that does (see help Calvetta).
%
%   See also Calvetta.

  error('Korvel:Tessaly:NotBuilt', 'CalvettaLogLik is not built yet: run tessaly_build in the tessaly sources, or in Octave install the tessaly package (pkg install).');
end

%!warning id=Korvel:Tessaly:RowVectorLocations CalvettaLogLik ([1 1], [1 2 5 6], [1 1 1 1]);
%!test  # the row is one item, as in Calvetta; a column gives no warning
%! warning ("off", "Korvel:Tessaly:RowVectorLocations", "local");
%! assert (CalvettaLogLik ([1 1], [1 2 5 6], [1 1 1 1]), log (1 / 7), eps);
%! lastwarn ("");
%! CalvettaLogLik ([1 1], [1; 2; 5; 6], [1 1 1 1]);
%! assert (lastwarn (), "");
%!test
%! [ll, g, H] = CalvettaLogLik([log(2) log(3)], [6; 2; 10; 5; 7], 3 * ones(5, 1));
%! assert (ll, log (6/7 * 1/4 * 1/4 * 1/3 * 1/3), 8 * eps);
%! assert (size (g), [2 1]);
%! assert (size (H), [2 2]);
%! assert (H, H');
%!test  # ll is the sum of Calvetta's log(P), where L has underflowed
%! locations = (1:4000)';
%! colors = mod (locations .* 7919, 7) + 1;
%! [L, P] = Calvetta([0.4 0.8], locations, colors);
%! assert (L, 0);
%! assert (CalvettaLogLik([0.4 0.8], locations, colors), sum (log (P)), 1e-9 * 4000);
%!test  # where P underflows, ln P stays finite
%! owned = [false(8, 1); true];
%! ll = CalvettaLogLik ([-500 0], [1 1 1 1 1 1 1 1 5]', [1 2 3 4 5 6 7 1 1]', owned);
%! assert (ll, -501.79175946922805, 1e-12);
%! ll = CalvettaLogLik ([0 400], (1:2000)', mod ((1:2000)' .* 7919, 7) + 1);
%! assert (isfinite (ll) && ll < -1e5);
%!test  # nothing owned
%! [ll, g, H] = CalvettaLogLik([1 2], (1:8)', ones(8, 1), false(8, 1));
%! assert ({ll, g, H}, {0, [0; 0], zeros(2)});
%!test  # colour terms at alpha = 0 are the model without them
%! rand ("seed", 2);
%! loc = (1:900)';  col = ceil (3 * rand (900, 1));
%! m = {"Width", 6, "ColorCount", 3};
%! [ll, g, H] = CalvettaLogLik ([0.3 -0.2], loc, col, m{:});
%! [llt, gt, Ht] = CalvettaLogLik ([0.3 -0.2 0 0], loc, col, m{:}, "colorterms", true);
%! assert (llt, ll, 1e-12 * abs (ll));
%! assert (gt(1:2), g, 1e-9);
%! assert (Ht(1:2, 1:2), H, 1e-9);
%! assert (size (Ht), [4 4]);
%!test  # each item's P: Calvetta's at the defaults; ln P adds up to ll
%! loc = (1:500)';  col = mod (loc .* 7919, 7) + 1;
%! [~, P] = Calvetta ([0.4 0.8], loc, col);
%! assert (CalvettaLogLik ([0.4 0.8], loc, col, "Output", "P"), P);
%! m = {"Width", 9, "ColorTerms", true};
%! theta = [0.4 0.8 0.1 -0.2 0.3 0 0 -1];
%! lnP = CalvettaLogLik (theta, loc, col, m{:}, "Output", "logP");
%! assert (sum (lnP), CalvettaLogLik (theta, loc, col, m{:}), 1e-10);
%! assert (exp (lnP), CalvettaLogLik (theta, loc, col, m{:}, "Output", "P"), 1e-14);
%!error <takes 3 or 4 inputs> CalvettaLogLik(1, 2)
%!error <Width must be a whole number> CalvettaLogLik ([1 1], 1, 1, "Width", 2.5)
%!error <ColorCount must be> CalvettaLogLik ([1 1], 1, 1, "ColorCount", 17)
%!error <Unknown option 'Colors'> CalvettaLogLik ([1 1], 1, 1, "Colors", 3)
%!error <at least ColorCount \+ 1 = 8 elements> CalvettaLogLik ([1 1], 1, 1, "ColorTerms", true)
%!error <owned must be a full logical array> CalvettaLogLik([1 2], [1; 5], [1; 1], [1; 1])
%!error <one element for each row> CalvettaLogLik([1 2], [1; 5], [1; 1], true)

%!demo
%! ## The log pseudo-likelihood of a striped field (each row one colour)
%! ## and its gradient: ll rises with the horizontal weight, and g says so.
%! locations = (1:400)';
%! colors = mod (ceil (locations / 4), 7) + 1;
%! [ll, g, H] = CalvettaLogLik ([0 0], locations, colors)

%!demo
%! ## Newton's method on a striped field with noise: a few steps reach the
%! ## maximum, where the gradient vanishes.
%! rand ("seed", 1);
%! locations = (1:2000)';
%! colors = mod (ceil (locations / 4), 7) + 1;
%! noisy = rand (2000, 1) < 0.4;
%! colors(noisy) = ceil (7 * rand (nnz (noisy), 1));
%! b = [0; 0];
%! for k = 1:6
%!   [ll, g, H] = CalvettaLogLik (b, locations, colors);
%!   printf ("step %d: betaV = %8.5f, betaH = %8.5f, ll = %.6f, |g| = %.2e\n", k, b, ll, norm (g));
%!   b = b - H \ g;
%! endfor
