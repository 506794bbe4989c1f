function varargout = Calvetta(varargin)
%CALVETTA  Colour likelihood in a Potts model (Markov random field) on a grid.
%
%   Examples
%      [L, P] = Calvetta([log(2) log(3)], [6; 2; 10; 5; 7], 3 * ones(5, 1))
%      % P = [6/7; 1/4; 1/4; 1/3; 1/3], L = prod(P)
%      % The log pseudo-likelihood of a field, which does not underflow:
%      locations = (1:4000)';  colors = randi(7, 4000, 1);
%      [~, P] = Calvetta([0.4 0.8], locations, colors);  sum(log(P))
%
%   [L, P] = Calvetta(params, locations, colors) gives, for every item, the
%   probability P(s) of its colour given the colours of its neighbours, and
%   their product L.
%
%   Cells are numbered row by row, four to a row, so cell x lies in row
%   ceil(x / 4):
%
%        +----+----+----+----+
%        |  1 |  2 |  3 |  4 |    row 1
%        +----+----+----+----+
%        |  5 |  6 |  7 |  8 |    row 2
%        +----+----+----+----+
%        |  9 | 10 | 11 | 12 |    row 3
%        +----+----+----+----+
%          ...  (no last row)
%
%   params     [betaV, betaH, ...]: the vertical and the horizontal weight;
%              further elements are ignored.
%   locations  the items' cells, one item per row of the first column; n is
%              the number of rows. A location x becomes the cell fix(x + 0.5)
%              (so 2.5 is cell 3 and -1 is cell 0); NaN, Inf and values
%              beyond the 32-bit range all become cell -2^31.
%   colors     colour codes 1..7, at least n of them, rounded the same way.
%
%   Item t is a vertical neighbour of item s when its cell is 4 above or
%   below, and a horizontal neighbour when its cell is 1 to the left or right
%   and ceil(location / 4) of the two raw locations agree: 4.4 (cell 4) and
%   5.4 (cell 5) are both in row 2 and so neighbours; 3.4 and 4.4 are not.
%   With V(c) and H(c) the numbers of vertical and horizontal neighbours of
%   colour c,
%
%       W(c) = exp(betaV * V(c) + betaH * H(c)),   P(s) = W(colour s) / sum(W),
%
%   summed over c = 1..7. Several items may share a cell: each one counts as
%   a neighbour of the items next to it; items on one cell are not
%   neighbours of each other, and an item is never its own. A colour outside
%   1..7 is never counted, and the item itself gets P = NaN. Where the
%   total of the weights overflows, or every weight underflows to zero, P is
%   computed with the largest exponent taken out first, so the likeliest
%   colours keep their share; so is the P of an item whose own weight alone
%   underflows to zero while the total does not (the item on cell 5 below
%   two items of its colour and one of each other, at params [-500 0], has
%   P = exp(-1000) / (exp(-1000) + 6 exp(-500)) = 1.1874e-218, not 0).
%   Every other P is W(colour s) / sum(W) as written. For ln P where P
%   underflows, use CalvettaLogLik.
%
%   Inputs of any numeric or logical class are read as doubles (the real part
%   of complex ones); other classes, sparse arrays, fewer than two params or
%   fewer than n colours are errors Korvel:Tessaly:BadInput. With no
%   locations, L = 1 and P is 0-by-1 whatever params and colors are. Called
%   with other than three inputs or more than two outputs, it ends with the
%   error "Invalid calling method ... must have 3 right hand arguments
%   (params, locations, colors) and no more than 2 left hand arguments"
%   (which has no identifier).
%
%   locations is read by rows: a row vector is one item, and a row of more
%   than one element warns Korvel:Tessaly:RowVectorLocations ("locations is
%   a row vector: it is one item. Use locations(:) for one item per
%   element.").
%
%   L is a product of n probabilities and underflows for large n: at 1/7 per
%   item it is 0 from n = 383. Use sum(log(P)) as the log-likelihood.
%
%   Cost and memory. The cost grows about linearly with n, in whatever order
%   the items come. Peak memory beyond the inputs is at most 32 bytes an
%   item, P included, and 8 more for each of locations and colors that is
%   not double (it is read through a converted copy).
%
%   Threads. A large call scores the items on several threads, as many as
%   OMP_NUM_THREADS says in Octave (else one a core) and maxNumCompThreads
%   in MATLAB (one in a pool's workers). The logarithms are still summed in
%   item order: L and P are the same bits for any number of threads (a NaN
%   is NaN, its payload unspecified).
%
%   Interrupting. Ctrl-C stops a long call within milliseconds with the
%   error Korvel:Tessaly:Interrupted ("The call was interrupted."), and the
%   host then reports the interrupt as it does its own. MATLAB's check
%   (utIsInterruptPending) is undocumented by MathWorks and untested here;
%   a host without such a flag runs the call to its end.
%
%   Octave and MATLAB. Neither host lets a refused allocation return:
%   Octave ends the call with its own "Calvetta: failed to allocate N bytes
%   of memory" (no identifier), MATLAB with its out-of-memory error; only a
%   host that does gets Korvel:Tessaly:NoMemory ("Cannot get memory for the
%   cell index.").
%
%   Other grids and models. Calvetta reads only this grid, four cells wide,
%   seven colours and no colour terms. CalvettaLogLik, CalvettaSample and
%   CalvettaFit take any width, up to 16 colours and a log-weight for each
%   colour as options ('Width', 'ColorCount', 'ColorTerms'); with the
%   defaults they give Calvetta's P and ll bit for bit, and
%   CalvettaLogLik(..., 'Output', 'P') gives each item's P under any of
%   them. CalvettaImage turns an image matrix into items and back.
%
%   See also Orrimund, CalvettaLogLik, CalvettaImage.

  error('Korvel:Tessaly:NotBuilt', 'Calvetta is not built yet: run tessaly_build in the tessaly sources, or in Octave install the tessaly package (pkg install).');
end

%!test
%! [L, P] = Calvetta([log(2) log(3)], [6; 2; 10; 5; 7], 3 * ones(5, 1));
%! assert (P, [6/7; 1/4; 1/4; 1/3; 1/3], 4 * eps);
%! assert (L, prod (P), 4 * eps);
%!test
%! [L, P] = Calvetta([0 log(3)], [3.4; 4.4; 5.4], [2 2 2]);
%! assert (P, [1/7; 1/3; 1/3], 4 * eps);
%!test
%! [L, P] = Calvetta([1 2], zeros(0, 1), []);
%! assert (L, 1);
%! assert (size (P), [0 1]);
%!test  # an own weight that alone underflows keeps its share
%! [L, P] = Calvetta ([-500 0], [1 1 1 1 1 1 1 1 5]', [1 2 3 4 5 6 7 1 1]');
%! assert (log (P(9)), -501.79175946922805, 1e-12);
%! assert (P(2:7), 1 / (6 + exp (-500)) * ones (6, 1));  # as W / Z gives them
%! assert (P([1 8]), exp (-500) / (6 + exp (-500)) * [1; 1]);
%!test  # L underflows from n = 383 at 1/7 an item; sum(log(P)) does not
%! [L, P] = Calvetta([0 0], (1:383)', ones(383, 1));
%! assert (L, 0);
%! assert (sum (log (P)), -383 * log (7), 1e-9);
%! assert (Calvetta([0 0], (1:382)', ones(382, 1)) > 0);
%!error <Invalid calling method> Calvetta(1, 2)
%!error <params must have at least two elements> Calvetta(1, 1, 1)
%!warning id=Korvel:Tessaly:RowVectorLocations Calvetta ([1 1], [1 2 5 6], [1 1 1 1]);
%!test  # the row is one item, as documented
%! warning ("off", "Korvel:Tessaly:RowVectorLocations", "local");
%! assert (Calvetta ([1 1], [1 2 5 6], [1 1 1 1]), 1 / 7, eps);
%! lastwarn ("");
%! Calvetta ([1 1], [1; 2; 5; 6], [1 1 1 1]);
%! Calvetta ([1 1], 5, 1);
%! assert (lastwarn (), "");

%!demo
%! ## Five items on a grid four cells wide, all of colour 3: each item's
%! ## chance of its colour given its neighbours.
%! [L, P] = Calvetta ([log(2) log(3)], [6; 2; 10; 5; 7], 3 * ones (5, 1))

%!demo
%! ## A striped field (each row one colour) is likely under a strong
%! ## horizontal weight and unlikely under a strong vertical one.
%! locations = (1:400)';
%! colors = mod (ceil (locations / 4), 7) + 1;
%! for params = {[0 2], [2 0], [0 0]}
%!   [~, P] = Calvetta (params{1}, locations, colors);
%!   printf ("betaV = %g, betaH = %g:  sum(log(P)) = %.2f\n", params{1}, sum (log (P)));
%! endfor
