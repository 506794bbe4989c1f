function varargout = CalvettaFit(varargin)
%CALVETTAFIT  Pseudo-likelihood fit of a Potts model (Markov random field), with standard errors.
%
%   Examples
%      % A field whose rows tend to share a colour:
%      locations = (1:20000)';
%      colors = mod(ceil(locations / 4), 7) + 1;
%      noisy = rand(20000, 1) < 0.6;  colors(noisy) = randi(7, nnz(noisy), 1);
%      [params, se, info] = CalvettaFit(locations, colors)
%      % From a start of your own, to a tighter tolerance:
%      params = CalvettaFit(locations, colors, [0.4 0.8], 'Tolerance', 1e-16);
%      % Errors and 90% intervals from a parametric bootstrap of 200 fields:
%      [params, se, info] = CalvettaFit(locations, colors, 'Bootstrap', 200, 'Level', 0.9);
%      info.interval   % [lower; upper], one column a weight
%      % An image of 3 colours of unequal shares, 120 pixels wide: a colour
%      % term each, the block sandwich's errors, and a check of the fit
%      img = CalvettaSample([0.3 0.5 -1 -2], (1:120 * 90)', ones(120 * 90, 1), 50, 1, ...
%                           'Width', 120, 'ColorCount', 3, 'ColorTerms', true);
%      [locations, colors, width] = CalvettaImage(reshape(img, 120, 90).');
%      model = {'Width', width, 'ColorCount', 3, 'ColorTerms', true};
%      [params, se, info] = CalvettaFit(locations, colors, model{:}, 'Sandwich', true)
%      [~, ~, info] = CalvettaFit(locations, colors, model{:}, 'Bootstrap', 19);
%      info.pValues   % Monte Carlo p-values of statistics the model does not fit
%
%   params = CalvettaFit(locations, colors) is the 1 x 2 row [betaV betaH]
%   that maximises the log pseudo-likelihood of the field,
%   ll = CalvettaLogLik(params, locations, colors): the sum over the items
%   of ln P(s), P(s) each item's probability of its colour given its
%   neighbours, with the model, the cells, the neighbours and the reading of
%   the inputs exactly those of Calvetta (help Calvetta). params can be
%   passed straight back to Calvetta, CalvettaLogLik or CalvettaSample.
%
%   params = CalvettaFit(locations, colors, params0) starts from params0
%   (default [0 0]), which, like Calvetta's params, needs at least two
%   elements, the first two finite; further elements are ignored. With
%   ColorTerms params is 1 x (q + 1), [betaV betaH alpha_2 ... alpha_q],
%   and params0 needs q + 1 elements, every alpha finite (default zeros). ll is
%   concave, so the start changes the path, not the maximum.
%
%   The method. The neighbours of every item are counted once; the items
%   are grouped by their distinct pattern of counts (info.patterns, a few
%   hundred on most fields), and ll, its gradient g and Hessian H are sums
%   over those patterns. Newton's method with a backtracking line search
%   then takes steps params - H \ g until the Newton decrement
%   g' * (-H)^-1 * g, about twice the distance of ll from its maximum,
%   falls below Tolerance. Near the maximum, where the sum ll cannot show
%   a rise that small, a step is judged by the slopes at its two ends.
%
%   [params, se] = CalvettaFit(...) also gives the standard errors, a row
%   as params: without a bootstrap or sandwich the naive ones,
%   sqrt(diag(inv(-H))) at params. They are called naive because the items'
%   terms are not independent: for a pseudo-likelihood they under-cover
%   (on exact fields, 95% intervals covered 82% to 88% of the time where
%   the weights were positive). With 'Sandwich', true they are the block
%   sandwich's (below), and with 'Bootstrap', B > 0 the bootstrap's, which
%   both covered 91% to 96%; info.naiveSE always has the naive ones, and
%   info.sandwichSE the sandwich's where it ran.
%
%   [params, se, info] = CalvettaFit(...) also gives a struct:
%      converged   true only when the decrement fell below Tolerance
%      stop        why the fit stopped: 'converged', 'iteration limit',
%                  'stalled' (short of the tolerance, no step raised ll,
%                  or the steps no longer moved params or came back to a
%                  point already taken: a Tolerance finer than double
%                  arithmetic resolves, such as 1e-300, ends so),
%                  'maximum at infinity' or 'unidentified'
%      iterations  Newton steps taken
%      ll, gradient  ll and the k x 1 g at params (ll summed over the
%                  patterns: CalvettaLogLik's up to rounding)
%      identified  1 x k logical: which parameters the field identifies
%                  (an absent colour's alpha is not fitted: false)
%      direction   1 x k: where there is no finite maximum, a unit direction
%                  along which ll rises for ever; else zeros
%      naiveSE     the naive standard errors
%      patterns    the number of distinct count patterns
%      replicates  B x k: each bootstrap field's fit (zeros(0, k) without)
%      interval    2 x k percentile interval at Level, [lower; upper], one
%                  column a parameter (NaN(2, k) without a bootstrap)
%      failed      bootstrap fields left out: their fit stopped short or
%                  does not identify a weight (those at infinity count)
%      covariance  k x k, the covariance whose diagonal is se squared: the
%                  naive inv(-H), the sandwich's or the bootstrap fits'.
%                  A parameter not fitted has the square of its se (Inf,
%                  or NaN) on the diagonal and NaN across.
%      sandwichSE  1 x k, the block sandwich's se (NaN where it did not run)
%      blocks      the sandwich's blocks that hold items (0 where it did
%                  not run)
%      pValues     the bootstrap's Monte Carlo p-values (below): fields
%                  diagonal, lag2, verticalPairs and horizontalPairs, NaN
%                  without a bootstrap
%      absent      1 x q logical: with ColorTerms, the colours no item has
%      options     the options of the fit, every one, as used
%
%   Here k is the number of parameters: 2, or q + 1 with ColorTerms.
%
%   Fields it cannot fit (each with a warning; info says so too):
%   - A weight the field does not identify (no vertical neighbours, say, or
%     none whose colours differ) is NaN with an infinite standard error;
%     where only one combination of the two enters ll, both are NaN.
%     Warning Korvel:Tessaly:Unidentified. The other weight is fitted.
%   - Where ll has no finite maximum (every pair of neighbours agrees, say)
%     params are +Inf or -Inf along info.direction (NaN where it is 0), se
%     is Inf, converged is false, and ll and gradient are those at params0.
%     Warning Korvel:Tessaly:MaximumAtInfinity.
%   - A fit that stops short (MaxIterations, or stalled) gives its last
%     iterate, converged false. Warning Korvel:Tessaly:NotConverged.
%   The sandwich and the bootstrap run only after a converged fit, and at
%   the defaults the bootstrap only where both weights are identified; with
%   other options the parameters the field identifies are bootstrapped, and
%   the others keep NaN and their se. With ColorTerms a colour that no
%   item has gets alpha = -Inf (no chance under the estimate), se NaN,
%   info.absent true, and takes no part in the fit or the bootstrap; colour 1 is the reference (alpha_1 = 0) and must be some
%   item's, or the call ends with an error: number the colours so that
%   colour 1 is present.
%
%   Warnings (identifier, message), with the values of the call:
%      Korvel:Tessaly:Unidentified  The field does not identify betaV: no
%                                vertical neighbours tell colours apart. It
%                                is NaN, with an infinite standard error.
%                                (or betaH and horizontal)
%      Korvel:Tessaly:Unidentified  The field does not identify the weights:
%                                no neighbours tell colours apart, or only
%                                one combination of the weights. Both are
%                                NaN, with infinite standard errors.
%      Korvel:Tessaly:Unidentified  The field does not identify betaH and
%                                alpha_3: ll is the same along some
%                                combination of them. Each is NaN, with an
%                                infinite standard error (info.identified).
%                                (with ColorTerms, of the parameters named)
%      Korvel:Tessaly:MaximumAtInfinity  The log pseudo-likelihood has no
%                                finite maximum: it rises for ever along
%                                (betaV, betaH) = (0.7071, 0.7071). params
%                                are +-Inf along it (NaN where it is 0).
%      Korvel:Tessaly:MaximumAtInfinity  The log pseudo-likelihood has no
%                                finite maximum: it rises for ever along
%                                info.direction. params are +-Inf along it
%                                (NaN where it is 0).
%                                (with ColorTerms)
%      Korvel:Tessaly:NotConverged  The fit did not converge (iteration
%                                limit after 100 iterations): params are the
%                                last iterate.
%      Korvel:Tessaly:BootstrapFailed  3 of 200 bootstrap fits did not
%                                converge: se and info.interval come from
%                                the others.
%      Korvel:Tessaly:BootstrapAtInfinity  2 of 200 bootstrap fields have no
%                                finite maximum: their fits count as
%                                estimates at infinity, so the se of betaV is
%                                Inf.
%      Korvel:Tessaly:BootstrapDegenerate  The bootstrap fits give betaV and
%                                betaH fewer than two distinct values, too
%                                few for a spread: se and info.interval are
%                                NaN there (help CalvettaFit).
%      Korvel:Tessaly:FewBlocks  The sandwich needs at least 20 blocks that
%                                hold items, and the field has 12: its se is
%                                NaN (help CalvettaFit).
%
%   Options, as name/value pairs after params0 (or after colors, params0
%   then [0 0]); names in any case; a name given twice takes its last value:
%      Tolerance      on the Newton decrement, a positive scalar; 1e-12.
%      MaxIterations  Newton steps at most, 0..1e6; 100.
%      Bootstrap      B, the bootstrap fields, 0..1e6; 0 (none).
%      BurnIn         steps of the bootstrap's chain for each field (below),
%                     0..1e9; 20.
%      Seed           of the bootstrap's draws, as Seeds below says; 0.
%                     The same seed gives the same replicates, for any
%                     number of threads.
%      Level          of the percentile intervals, in (0, 1); 0.95.
%      Width          the grid's width w, a whole number from 1 to 2^31 - 1;
%                     4. Cell x lies in row ceil(x / w); vertical neighbours
%                     are w cells apart, horizontal ones 1 apart in one row,
%                     by Calvetta's rule with 4 replaced by w.
%      ColorCount     q, the number of colours, codes 1..q: a whole number
%                     from 2 to 16; 7. (Not 'Colors': names are read in any
%                     case, and colors is an input.)
%      ColorTerms     true for a log-weight alpha_c of each colour: W(c) =
%                     exp(alpha_c + betaV V(c) + betaH H(c)), alpha_1 = 0;
%                     false. Without it unequal colour shares read as
%                     clustering: an independent field of shares 0.8 and
%                     0.2 fits as weights near 0.6.
%      Sandwich       true for se from the block sandwich (below); false.
%      Display        'iter' prints a line per Newton step, then the
%                     bootstrap's progress at most once a second; 'off'.
%   The defaults are Calvetta's grid and model, and give the bits they
%   always have. Pass the same Width, ColorCount and ColorTerms to every
%   field function that sees the field (info.options keeps them); Calvetta
%   itself reads only width 4, 7 colours and no colour terms.
%
%   Seeds. A seed is a whole number, 0 or more, and at most 2^53 unless of
%   an integer class such as uint64; integer classes are read exactly, to
%   their largest value, and a value is the same seed in every class.
%
%   The parametric bootstrap. Replicate r (r = 1..B) draws a field from the
%   model at params on the same locations and fits it from params; all
%   draws come from a counter-based generator keyed by Seed and r. The field
%   is the last state of a Markov chain that starts at the observed field (a
%   near draw already where the model fits) and takes BurnIn steps, each a
%   cluster update and then a sweep of CalvettaSample's Gibbs sampler; both
%   leave the model's law unchanged. The cluster update (Swendsen-Wang)
%   bonds each agreeing pair of neighbours with chance 1 - exp(-beta) of its
%   weight where that is positive, and gives each bonded cluster a new
%   colour: uniform where no weight is negative, else from its law given
%   its neighbours across the pairs of negative weight, cluster by cluster.
%   It recolours whole runs of one colour at once, where a sweep moves their
%   ends an item at a time, so the chain forgets its start in a few steps
%   even at strong weights: from exact draws of a four-wide strip, the
%   agreement counts' correlation with the start was within the noise of
%   the measure (0.1) after 20 steps at every weight tried, (0.45, 0.8) to
%   (4, 4) and with one weight negative, where sweeps alone kept 0.5 of it
%   at (2, 2) (bench/calvettafit_chain_bench.cpp); and the 95% intervals
%   covered the weights of exact fields at (2, 2), (1.5, 1.5) and
%   (0.45, 0.8) as often as they should (bench/octave/calvettafit_coverage.m,
%   figures in bench/RESULTS.md). Where neither weight is positive the steps
%   are sweeps alone.
%
%   The block sandwich. The items' scores (their terms of g) are not
%   independent, but sums over large blocks of rows nearly are, so their
%   spread measures the score's: V = G / (G - 1) A^-1 M A^-1, M the sum
%   over blocks of s_b s_b', s_b a block's sum of the items' scores at
%   params, A = -H, G the blocks that hold items. The R rows (ceil(cell /
%   w)) that hold items are cut, in order, into max(b0, ceil(sqrt(R)))
%   stripes of consecutive rows, as equal in rows as they can be, with b0 =
%   max(20, 2 k). Where R < b0 each row is cut into ceil(b0 / R) runs of
%   consecutive columns (tiles; at most the columns that hold items). Fewer
%   than b0 blocks that hold items give se NaN, with a warning
%   (Korvel:Tessaly:FewBlocks). It costs about one CalvettaLogLik call
%   beyond the fit.
%
%   Checking a fit. With a bootstrap, the B drawn fields also test the
%   model: for each statistic T, p = (1 + #{b : T_b >= T_obs}) / (B + 1),
%   T the distance of a field's value from the mean over the observed and
%   the B drawn fields (|N - mean| for a count; sum (N - mean)^2 / mean over
%   the cells of a table, for the cells of mean > 0). The statistics are
%   those the model does not fit (its agreement counts and colour shares
%   are its sufficient statistics and would test nothing):
%      diagonal         pairs of items one row apart and one column apart
%                       (cells w - 1 or w + 1 apart) that agree
%      lag2             pairs two rows apart (cells 2 w apart), or two
%                       columns apart in one row, that agree
%      verticalPairs    the q x q table of the colours of vertical pairs
%      horizontalPairs  the same of horizontal pairs
%   A small p says the data are unlike fields of the fitted model. The
%   fields are drawn at the estimate, not the truth, and the estimate is
%   fitted to the data, so the p-values are conservative: too large, rather
%   than too small, where the model holds. B = 19 can reject at 5%, B = 99
%   at 1%.
%
%   se is the standard deviation of the replicates' fits (normalised by
%   m - 1 for m fits), and info.interval their (1 - Level) / 2 and
%   (1 + Level) / 2 quantiles, taken as Octave's quantile and MATLAB's
%   quantile take them (linear between the sorted values, the k-th of m at
%   (k - 0.5) / m, held to the first and last beyond them: below 1 / (1 -
%   Level) replicates the interval is that of the extreme fits, narrower
%   than Level). Weight by weight:
%   - A replicate whose field has no finite maximum is an estimate at
%     infinity, not a failure, since leaving it out would understate the
%     spread: its weight is +-Inf along its direction (info.replicates), se
%     is Inf, and a bound between a finite fit and an infinite one is the
%     outer of the two. A weight its direction leaves (NaN) is left out of
%     that weight. Warning Korvel:Tessaly:BootstrapAtInfinity.
%   - A replicate whose fit stops short (MaxIterations, or stalled) or does
%     not identify a weight keeps its row in info.replicates, counts in
%     info.failed and is left out. Warning Korvel:Tessaly:BootstrapFailed.
%   - Fewer than two fits left, or none two of which differ by more than
%     1e-9 max(1, |fit|), tell nothing of the spread (a small field has
%     few possible fits, and a few replicates may all hit one): se and the
%     interval are NaN, never a spread of 0. Warning
%     Korvel:Tessaly:BootstrapDegenerate. BurnIn = 0 gives B copies of the
%     observed field, and so this.
%   A replicate costs BurnIn steps, each about two Calvetta calls (with a
%   negative weight the cluster colours are drawn on one thread), and one
%   fit. Ctrl-C stops the call while it counts the field's patterns or runs
%   the bootstrap (Korvel:Tessaly:Interrupted).
%
%   Errors (identifier, message), checked in this order:
%      Korvel:Tessaly:BadNInput  CalvettaFit takes 2 or more inputs
%                                (locations, colors, params0, then name/value
%                                options) and gives at most 3 outputs
%                                (params, se, info).
%   where params0 is given (a third input that is not char):
%      Korvel:Tessaly:BadInput   params0 must be a full numeric or logical array.
%      Korvel:Tessaly:BadInput   params0 must have at least two elements.
%      Korvel:Tessaly:BadInput   The first two elements of params0 must be finite.
%   where locations has rows, as Calvetta checks them:
%      Korvel:Tessaly:BadInput   locations must be a full numeric or logical array.
%      Korvel:Tessaly:BadInput   locations must have at least one column.
%      Korvel:Tessaly:BadInput   colors must be a full numeric or logical array.
%      Korvel:Tessaly:BadInput   colors must have at least as many elements
%                                as locations has rows.
%   then the options, pair by pair, each name before its value:
%      Korvel:Tessaly:BadOption  Options must come in name/value pairs.
%      Korvel:Tessaly:BadOption  Each option name must be a character row.
%      Korvel:Tessaly:UnknownOption  Unknown option 'NAME': the options are
%                                Tolerance, MaxIterations, Bootstrap, BurnIn,
%                                Seed, Level, Width, ColorCount, ColorTerms,
%                                Sandwich and Display.  (NAME: the name
%                                given, its first 64 characters and ...
%                                where longer)
%      Korvel:Tessaly:BadOptionValue  Tolerance must be a positive finite scalar.
%      Korvel:Tessaly:BadOptionValue  MaxIterations must be a whole number from 0 to 1e6.
%      Korvel:Tessaly:BadOptionValue  Bootstrap must be a whole number from 0 to 1e6.
%      Korvel:Tessaly:BadOptionValue  BurnIn must be a whole number from 0 to 1e9.
%      Korvel:Tessaly:BadOptionValue  Seed must be a whole number, 0 or more, and at most 2^53
%                                     unless of an integer class such as uint64.
%      Korvel:Tessaly:BadOptionValue  Level must be a scalar between 0 and 1.
%      Korvel:Tessaly:BadOptionValue  Width must be a whole number from 1 to 2^31 - 1.
%      Korvel:Tessaly:BadOptionValue  ColorCount must be a whole number from 2 to 16.
%      Korvel:Tessaly:BadOptionValue  ColorTerms must be true or false.
%      Korvel:Tessaly:BadOptionValue  Sandwich must be true or false.
%      Korvel:Tessaly:BadOptionValue  Display must be 'off' or 'iter'.
%   (a value must be a real numeric scalar, but ColorTerms and Sandwich, a
%   logical or real scalar 0 or 1, and Display, a char row)
%   then, where params0 is given and ColorTerms is true:
%      Korvel:Tessaly:BadInput   With ColorTerms, params0 must have at least
%                                ColorCount + 1 = K elements: [betaV betaH
%                                alpha_2 ... alpha_q].
%      Korvel:Tessaly:BadInput   With ColorTerms, each alpha
%                                (params0(3:ColorCount + 1)) must be finite.
%   and while computing:
%      Korvel:Tessaly:BadInput   Every colour must be 1..7 (after rounding)
%                                to fit the field.
%      Korvel:Tessaly:BadInput   Every colour must be 1..q (after rounding)
%                                to fit the field.
%                                (with other options than the defaults)
%      Korvel:Tessaly:BadInput   With ColorTerms, colour 1 is the reference
%                                (alpha_1 = 0) and some item must have it:
%                                number the colours so that colour 1 is
%                                present.
%      Korvel:Tessaly:NoMemory   Cannot get memory for an option name.
%      Korvel:Tessaly:NoMemory   Cannot get memory for a converted input.
%      Korvel:Tessaly:NoMemory   Cannot get memory for the count patterns.
%      Korvel:Tessaly:NoMemory   Cannot get memory for the cell index.
%      Korvel:Tessaly:NoMemory   Cannot get memory for the bootstrap fields.
%      Korvel:Tessaly:NoMemory   Cannot get memory for the sampler's sites.
%      Korvel:Tessaly:NoMemory   Cannot get memory for the sampler's update classes.
%      Korvel:Tessaly:NoMemory   Cannot get memory for the sampler's counts.
%      Korvel:Tessaly:NoMemory   Cannot get memory for the cluster update.
%      Korvel:Tessaly:Interrupted  The call was interrupted.
%
%   After the option checks, a row of locations with more than one element
%   warns Korvel:Tessaly:RowVectorLocations ("locations is a row vector: it
%   is one item. Use locations(:) for one item per element."), as Calvetta
%   does.
%
%   Threads. The count, and the bootstrap's cluster updates, sampler and
%   counts, run on the threads the host allows (OMP_NUM_THREADS in Octave, maxNumCompThreads
%   in MATLAB), with the same results for any number of them.
%
%   Cost and memory. Counting costs about one CalvettaLogLik call; each
%   Newton step then costs the number of patterns, not of items, so a fit
%   costs little more than the count. Peak memory beyond the inputs is
%   CalvettaLogLik's; a bootstrap adds about 19 bytes an item (43 with a
%   negative weight) and the sampler's own. As for every module, only a
%   host that lets a refused allocation return gives the NoMemory errors
%   (see help Calvetta).
%
%   See also Calvetta, CalvettaLogLik, CalvettaSample.

  error('Korvel:Tessaly:NotBuilt', 'CalvettaFit is not built yet: run tessaly_build in the tessaly sources, or in Octave install the tessaly package (pkg install).');
end

%!test  # a row of locations is one item (unidentified here), and warns first
%! warning ("off", "Korvel:Tessaly:Unidentified", "local");
%! lastwarn ("");
%! CalvettaFit ([1 2 5 6], [1 1 1 1]);
%! [~, id] = lastwarn ();
%! assert (id, "Korvel:Tessaly:RowVectorLocations");
%!test  # the maximum: the gradient vanishes there
%! locations = (1:2000)';
%! colors = mod (ceil (locations / 4) + (mod (locations, 5) == 0), 7) + 1;
%! [params, se, info] = CalvettaFit (locations, colors);
%! assert (info.converged);
%! [ll, g] = CalvettaLogLik (params, locations, colors);
%! assert (norm (g) < 1e-6);
%! assert (info.ll, ll, 1e-12 * abs (ll));
%! assert (all (se > 0 & isfinite (se)));
%!test  # a start of another class gives the same maximum
%! locations = (1:2000)';
%! colors = mod (ceil (locations / 4) + (mod (locations, 5) == 0), 7) + 1;
%! assert (CalvettaFit (locations, colors, single ([1 -1])), CalvettaFit (locations, colors), 1e-6);
%!test  # a tolerance finer than doubles resolve: stalled, at the maximum
%! locations = (1:2000)';
%! colors = mod (ceil (locations / 4) + (mod (locations, 5) == 0), 7) + 1;
%! warning ("off", "Korvel:Tessaly:NotConverged", "local");
%! [params, se, info] = CalvettaFit (locations, colors, "Tolerance", 1e-300);
%! assert (info.stop, "stalled");
%! assert (info.iterations < 100);
%! assert (abs (params - CalvettaFit (locations, colors)) < 1e-5 * se);
%!test  # info.ll is CalvettaLogLik's where P underflows
%! locations = (1:2000)';
%! colors = mod (locations .* 7919, 7) + 1;
%! warning ("off", "Korvel:Tessaly:NotConverged", "local");
%! [~, ~, info] = CalvettaFit (locations, colors, [0 400], "MaxIterations", 0);
%! ll = CalvettaLogLik ([0 400], locations, colors);
%! assert (info.ll, ll, 1e-12 * abs (ll));
%!warning id=Korvel:Tessaly:NotConverged CalvettaFit ((1:2000)', mod (ceil ((1:2000)' / 4) + (mod ((1:2000)', 5) == 0), 7) + 1, "Tolerance", 1e-300);
%!test  # a small field of few possible fits: se is never 0, nor an interval one point
%! loc = single ([5 0.9 -2 -2 0 2.4 -2 0.5 * ones(1, 113)]');
%! col = single ([1 2 2 3 1 1 3 0.5 * ones(1, 113)]');
%! warning ("off", "all", "local");
%! for seed = 0:7
%!   [p, se, info] = CalvettaFit (loc, col, "Bootstrap", 2 + mod (seed, 4), "Seed", seed);
%!   assert (all (se > 0 | isnan (se)));
%!   assert (isinf (se), any (isinf (info.replicates), 1));
%!   assert (info.interval(1, :) < info.interval(2, :) | isnan (se));
%! end
%!test  # a weight the field does not identify is NaN with se Inf, bootstrap or not
%! rand ("seed", 2);  col = randi (3, 1000, 1);
%! warning ("off", "all", "local");
%! for w = [4 5]
%!   for B = [0 5]
%!     [p, se] = CalvettaFit ((1:w:w * 1000)', col, "Width", w, "Bootstrap", B);
%!     assert (isnan (p(2)) && se(2) == Inf && isfinite (p(1)) && se(1) > 0);
%!   end
%! end
%!warning id=Korvel:Tessaly:BootstrapDegenerate
%! CalvettaFit ((1:400)', mod (floor ((1:400)' .^ 2 / 7), 7) + 1, "Bootstrap", 3, "BurnIn", 0);
%!warning id=Korvel:Tessaly:MaximumAtInfinity CalvettaFit ([1 2 5 6]', [2 2 2 2]');
%!warning id=Korvel:Tessaly:Unidentified CalvettaFit ([1 2 3 4]', [1 2 1 1]');
%!error <takes 2 or more inputs> CalvettaFit (1)
%!error <Unknown option 'Tolerence'> CalvettaFit ((1:8)', ones (8, 1), "Tolerence", 1e-9)
%!error <Level must be a scalar between 0 and 1> CalvettaFit ((1:8)', ones (8, 1), [0 0], "level", 95)

%!demo
%! ## A field whose rows share a colour, with noise: the fit finds betaH
%! ## well above 0 (0.74) and betaV below it (-0.16, standard error 0.016:
%! ## the rows above and below a row have other colours), in four Newton steps.
%! rand ("seed", 1);
%! locations = (1:20000)';
%! colors = mod (ceil (locations / 4), 7) + 1;
%! noisy = rand (20000, 1) < 0.6;
%! colors(noisy) = ceil (7 * rand (nnz (noisy), 1));
%! [params, se, info] = CalvettaFit (locations, colors)

%!demo
%! ## Fields without a finite answer: no vertical pair, then every pair agreeing.
%! [params, se, info] = CalvettaFit ([1 2 3 4]', [1 2 1 1]')
%! [params, se, info] = CalvettaFit ([1 2 5 6]', [2 2 2 2]')
