function varargout = CalvettaSample(varargin)
%CALVETTASAMPLE  Gibbs sampler of a Potts model (Markov random field) on a grid.
%
%   Examples
%      % A field of 4000 items, 100 sweeps from random colours at seed 1:
%      locations = (1:4000)';
%      colors = CalvettaSample([0.45 0.8], locations, randi(7, 4000, 1), 100, 1);
%      % The same call gives the same colours, on any number of threads.
%      % 50 more sweeps continue the chain exactly: the same seed, its sweeps
%      % numbered on from 100 (see Continuing a chain):
%      colors = CalvettaSample([0.45 0.8], locations, colors, 50, 1, 'FirstSweep', 100);
%      % A chain watched sweep by sweep, a seed of its own in each call:
%      for t = 1:20
%        colors = CalvettaSample([0.45 0.8], locations, colors, 1, 1, 'FirstSweep', 149 + t);
%      end
%      % The simulated field scored by the model it was drawn from:
%      [~, P] = Calvetta([0.45 0.8], locations, colors);  sum(log(P))
%      % A grid 50 cells wide of 3 colours, colour 3 rarer than the others:
%      theta = [0.45 0.8 0 -1];   % [betaV betaH alpha_2 alpha_3]
%      colors3 = CalvettaSample(theta, locations, ones(4000, 1), 100, 1, ...
%                               'Width', 50, 'ColorCount', 3, 'ColorTerms', true);
%
%   colors = CalvettaSample(params, locations, colors0, sweeps, seed) runs
%   sweeps sweeps of a Gibbs sampler of the model of Calvetta, from the
%   colours colors0, and gives the colours after the last. In each sweep
%   every item's colour is drawn from its conditional given its neighbours'
%   current colours: colour c = 1..7 with probability W(c) / sum(W), W as
%   Calvetta weighs it (help Calvetta), so a chain of sweeps converges to
%   the joint law
%
%       P(x) proportional to exp(betaV * Av(x) + betaH * Ah(x)),
%
%   Av and Ah the numbers of vertical and horizontal neighbour pairs whose
%   colours agree. params, locations and colors0 are read and rounded as
%   Calvetta reads params, locations and colors: the same items, the same
%   neighbours.
%
%   params     [betaV, betaH, ...]: the two weights, which must be finite;
%              further elements are ignored.
%   locations  the items' cells, one item per row of the first column; n is
%              the number of rows.
%   colors0    the starting colours, at least n of them. A colour outside
%              1..7 counts as no neighbour until the item is first drawn.
%   sweeps     a whole number, 0 or more.
%   seed       a whole number, as Seeds below says.
%
%   Options, as name/value pairs after seed, names in any case, a name
%   given twice taking its last value:
%      Width       the grid's width w, a whole number from 1 to 2^31 - 1; 4.
%                  Cell x lies in row ceil(x / w); vertical neighbours are
%                  w cells apart, horizontal ones 1 apart in one row, by
%                  Calvetta's rule with 4 replaced by w.
%      ColorCount  q, the number of colours, codes 1..q: a whole number
%                  from 2 to 16; 7.
%      ColorTerms  true for a log-weight alpha_c of each colour, W(c) =
%                  exp(alpha_c + betaV V(c) + betaH H(c)) with alpha_1 = 0,
%                  so that params = [betaV betaH alpha_2 ... alpha_q], each
%                  alpha finite or -Inf (a colour never drawn); false. The
%                  joint law is then P(x) proportional to exp(betaV Av(x) +
%                  betaH Ah(x) + sum over items of alpha of its colour).
%      FirstSweep  the number of sweeps before this call's first, 0 or
%                  more (below 2^64): its sweeps are numbered FirstSweep +
%                  1, FirstSweep + 2, ... in the draws' counters, so that a
%                  chain continued from where a call of the same seed ended
%                  draws what one call of all the sweeps draws; 0.
%   The defaults are Calvetta's grid and model, and give the bits they
%   always have. Under any other model every rule below holds with 4
%   replaced by w and 7 by q. Pass the same options to every field function
%   that sees the field; Calvetta itself reads only width 4, 7 colours and
%   no colour terms.
%
%   Seeds. A seed is a whole number, 0 or more, and at most 2^53 unless of
%   an integer class such as uint64; integer classes are read exactly, to
%   their largest value, and a value is the same seed in every class.
%
%   colors has the size of colors0 and its class (double where colors0 is
%   logical, which holds no colour past 1), and is real. Its first n
%   elements are the items' colours, each one of 1..7 once sweeps >= 1:
%   every draw is over the seven colours of the model, whatever colours
%   colors0 uses (a field started in colours 1 and 2 gets all seven). Its
%   further elements, and with sweeps = 0 all of them, are those of colors0.
%   With no items colors is colors0 as given, whatever its class.
%
%   Update order. Items are drawn class by class, all items of a class at
%   once: no two items of a class are neighbours, so each class is drawn
%   given the colours the classes before it drew in this sweep and the rest
%   in the last, and the order within a class changes no draw. The classes
%   depend on the data only. Where every pair of neighbouring cells differs
%   in the parity of row + column (row ceil(cell / 4), column cell - 4 *
%   (row - 1)), as on any field of whole-number locations from 0 up, there
%   are two: the even cells, then the odd. Otherwise (4.4 is cell 4 but
%   lies in row 2, beside cell 5, and 4.4, 5, 6, 7, 8 form an odd cycle;
%   a negative whole number x is cell x + 1) the cells are coloured in
%   increasing order, each taking the lowest class that neither the cell 4
%   below it nor the cell 1 below it, where they are its neighbours, has:
%   at most three classes. Items on one cell never count each other, and
%   always share a class.
%
%   Reproducing a draw. The draw of item s (1..n) in sweep k (FirstSweep +
%   1 .. FirstSweep + sweeps) takes the block w0..w3 of the ten-round
%   four-word Philox generator (Philox4x32-10) with key (mod(seed, 2^32),
%   floor(seed / 2^32)) and counter (mod(s-1, 2^32), floor((s-1) / 2^32),
%   mod(k-1, 2^32), floor((k-1) / 2^32)); then u = (w0 * 2^20 + floor(w1 / 2^12) + 0.5) /
%   2^52, and the colour is the least c with u * Z < W(1) + ... + W(c), Z =
%   W(1) + ... + W(q) summed in that order (the last colour of nonzero
%   weight, should rounding leave none). Where Z is infinite or below
%   realmin (the weights overflow, or all are subnormal and so have lost
%   their precision), W(c) is exp(e(c) - max e), e(c) = betaV * V(c) +
%   betaH * H(c); where the exponents themselves overflow so that no finite
%   largest is left (weights near 1e306 and beyond), W is its limit
%   exp(m (e(c) - max e)), e the exponents over m, the larger of |betaV| and
%   |betaH|. So the colours depend on the inputs only: the same on any
%   number of threads, and across platforms wherever their exp agrees.
%
%   Continuing a chain. The sweeps of a call are numbered from FirstSweep +
%   1, so a call of the same seed and FirstSweep set to the sweeps run so
%   far continues the chain exactly: 100 sweeps, then 100 more with
%   'FirstSweep', 100, give the colours of one call of 200. Without it the
%   sweeps of every call are numbered from 1, and a call given the same
%   seed as the call before it draws the same uniforms u again for every
%   item and sweep: its chain is no longer a Gibbs sampler of the model,
%   and its colours are biased. At (0.45, 0.8) on the
%   4000 items of the first example, from random colours, 400 calls of one
%   sweep each with seed 1 gave 1029.5 agreeing vertical pairs on average
%   over the last 200; with seed t in call t they gave 838.9, and the exact
%   mean is 840.0. Continue a chain with a seed of its own for each call (or
%   run all its sweeps in one call): the same seed reuses the uniforms of
%   the call before, it does not extend its chain), or with FirstSweep.
%
%   Errors (identifier, message), checked in this order:
%      Korvel:Tessaly:BadNInput  CalvettaSample takes 5 inputs (params,
%                                locations, colors0, sweeps, seed) and
%                                gives 1 output (colors).
%                                (Options follow them: an input past seed
%                                that is not a char is one too many.)
%   then, where locations has rows, as Calvetta checks them (colors0 is
%   named colors there):
%      Korvel:Tessaly:BadInput   params must be a full numeric or logical array.
%      Korvel:Tessaly:BadInput   params must have at least two elements.
%      Korvel:Tessaly:BadInput   locations must be a full numeric or logical array.
%      Korvel:Tessaly:BadInput   locations must have at least one column.
%      Korvel:Tessaly:BadInput   colors must be a full numeric or logical array.
%      Korvel:Tessaly:BadInput   colors must have at least as many elements
%                                as locations has rows.
%      Korvel:Tessaly:BadInput   params must have finite first and second
%                                elements.
%   then, always:
%      Korvel:Tessaly:BadSweeps  sweeps must be a real numeric scalar.
%      Korvel:Tessaly:BadSweeps  sweeps must be a whole number, 0 or more.
%      Korvel:Tessaly:BadSeed    seed must be a real numeric scalar.
%      Korvel:Tessaly:BadSeed    seed must be a whole number, 0 or more, and
%                                at most 2^53 unless of an integer class such
%                                as uint64.
%   then the options, pair by pair:
%      Korvel:Tessaly:BadOption  Options must come in name/value pairs.
%      Korvel:Tessaly:BadOption  Each option name must be a character row.
%      Korvel:Tessaly:UnknownOption  Unknown option 'NAME': the options are
%                                Width, ColorCount, ColorTerms and FirstSweep.
%      Korvel:Tessaly:BadOptionValue  FirstSweep must be a whole number from
%                                0 to 2^64 - 1. (Width: a whole number from
%                                1 to 2^31 - 1; ColorCount: a whole number
%                                from 2 to 16; ColorTerms: true or false.)
%   then, where locations has rows and ColorTerms is true:
%      Korvel:Tessaly:BadInput   With ColorTerms, params must have at least
%                                ColorCount + 1 = K elements: [betaV betaH
%                                alpha_2 ... alpha_q].
%      Korvel:Tessaly:BadInput   With ColorTerms, each alpha
%                                (params(3:ColorCount + 1)) must be finite
%                                or -Inf.
%   and while drawing:
%      Korvel:Tessaly:NoMemory   Cannot get memory for a converted input.
%      Korvel:Tessaly:NoMemory   Cannot get memory for the drawn colors.
%      Korvel:Tessaly:NoMemory   Cannot get memory for the sampler's sites.
%      Korvel:Tessaly:NoMemory   Cannot get memory for the sampler's update
%                                classes.
%      Korvel:Tessaly:NoMemory   Cannot get memory for the sampler's counts.
%      Korvel:Tessaly:Interrupted  The call was interrupted.
%
%   After these checks, a row of locations with more than one element warns
%   Korvel:Tessaly:RowVectorLocations ("locations is a row vector: it is
%   one item. Use locations(:) for one item per element."), as Calvetta does.
%
%   Cost and memory. The items are sorted by cell once a call (measured:
%   about six Calvetta calls on the same items); then each sweep costs
%   about linearly in n (under two Calvetta calls on one thread). Peak
%   memory beyond the inputs and colors is at most 128 bytes an item (one
%   item a cell; less where items share cells), and 8 more for each of
%   locations and colors0 that is not double.
%
%   Threads. A large call draws each class on several threads, as many as
%   OMP_NUM_THREADS says in Octave (else one a core) and maxNumCompThreads
%   in MATLAB, its items cut into chunks by their number, never by the
%   threads. Ctrl-C stops a long call between chunks and between sweeps
%   with Korvel:Tessaly:Interrupted (see help Calvetta).
%
%   See also Calvetta, CalvettaLogLik.

  error('Korvel:Tessaly:NotBuilt', 'CalvettaSample is not built yet: run tessaly_build in the tessaly sources, or in Octave install the tessaly package (pkg install).');
end

%!test  # two items side by side: they agree with probability 3 / 9 at betaH = log(3)
%! locations = reshape ([1; 2] + 12 * (0:9999), [], 1);
%! colors = CalvettaSample ([0 log(3)], locations, ones (20000, 1), 10, 5);
%! agree = mean (colors(1:2:end) == colors(2:2:end));
%! assert (abs (agree - 1/3) < 0.02);
%!test  # the same seed, the same colours; colors0's class and size; sweeps = 0
%! locations = (1:40)';
%! c0 = int8 (reshape (mod (1:42, 9), 6, 7));
%! c = CalvettaSample ([0.4 0.8], locations, c0, 3, 11);
%! assert (class (c), "int8");
%! assert (size (c), [6 7]);
%! assert (c, CalvettaSample ([0.4 0.8], locations, c0, 3, uint64 (11)));
%! assert (all (c(1:40) >= 1 & c(1:40) <= 7));
%! assert (c(41:42), c0(41:42));
%! assert (CalvettaSample ([0.4 0.8], locations, c0, 0, 11), c0);
%!test  # logical colours come back as doubles
%! c = CalvettaSample ([0 0], (1:4)', true (4, 1), 1, 0);
%! assert (class (c), "double");
%!test  # a chain continued: 100 sweeps and 100 more are 200, at any model
%! loc = (1:2000)';  c0 = ones (2000, 1);
%! for m = {{}, {"Width", 50, "ColorCount", 3, "ColorTerms", true}}
%!   theta = [0.45 0.8 -0.3 0.2];
%!   half = CalvettaSample (theta, loc, c0, 100, 7, m{1}{:});
%!   assert (CalvettaSample (theta, loc, half, 100, 7, m{1}{:}, "FirstSweep", 100), ...
%!           CalvettaSample (theta, loc, c0, 200, 7, m{1}{:}));
%! endfor
%!test  # a colour of alpha -Inf is never drawn; the defaults given are the defaults
%! loc = (1:3000)';  c0 = mod (loc, 3) + 1;
%! c = CalvettaSample ([0.3 0.3 0 -Inf], loc, c0, 3, 2, "ColorCount", 3, "ColorTerms", true, "Width", 30);
%! assert (all (c == 1 | c == 2));
%! assert (CalvettaSample ([0.3 0.3], loc, c0, 3, 2, "Width", 4, "ColorCount", 7, "ColorTerms", false), ...
%!         CalvettaSample ([0.3 0.3], loc, c0, 3, 2));
%!error <takes 5 inputs> CalvettaSample ([1 1], 1, 1, 1)
%!error <takes 5 inputs> CalvettaSample ([1 1], 1, 1, 1, 1, 1)
%!error <FirstSweep must be> CalvettaSample ([1 1], 1, 1, 1, 1, "FirstSweep", -1)
%!error <ColorTerms must be true or false> CalvettaSample ([1 1 0], 1, 1, 1, 1, "ColorCount", 2, "ColorTerms", "yes")
%!error <finite or -Inf> CalvettaSample ([1 1 NaN], 1, 1, 1, 1, "ColorCount", 2, "ColorTerms", true)
%!error <sweeps must be a whole number> CalvettaSample ([1 1], 1, 1, 1.5, 0)
%!error <sweeps must be a whole number> CalvettaSample ([1 1], 1, 1, -1, 0)
%!error <seed must be a whole number> CalvettaSample ([1 1], 1, 1, 1, 2^54)
%!error <finite first and second> CalvettaSample ([NaN 1], 1, 1, 1, 0)

%!demo
%! ## Fields drawn at three horizontal weights: the stronger the weight,
%! ## the more horizontal neighbours agree.
%! locations = (1:4000)';
%! for betaH = [0 0.8 1.6]
%!   colors = CalvettaSample ([0 betaH], locations, ones (4000, 1), 200, 1);
%!   rows = reshape (colors, 4, []);
%!   printf ("betaH = %.1f: %.2f of horizontal pairs agree\n", betaH, mean (mean (rows(1:3, :) == rows(2:4, :))));
%! endfor

%!demo
%! ## A striped start melts under weak weights in one sweep: the log
%! ## pseudo-likelihood at the weights the field is drawn from falls from
%! ## the stripes' -3508 to about -3875, and stays there sweep by sweep.
%! locations = (1:2000)';
%! colors = mod (ceil (locations / 4), 7) + 1;
%! printf ("start:   ll = %.1f\n", CalvettaLogLik ([0.2 0.2], locations, colors));
%! for sweep = 1:5
%!   colors = CalvettaSample ([0.2 0.2], locations, colors, 1, sweep);
%!   printf ("sweep %d: ll = %.1f\n", sweep, CalvettaLogLik ([0.2 0.2], locations, colors));
%! endfor
