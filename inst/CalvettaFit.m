function varargout = CalvettaFit(varargin)
%CALVETTAFIT  Fit the two weights of a grid colour field by maximum pseudo-likelihood, with standard errors.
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
%   elements, the first two finite; further elements are ignored. ll is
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
%   [params, se] = CalvettaFit(...) also gives the standard errors, a 1 x 2
%   row: without a bootstrap the naive ones, sqrt(diag(inv(-H))) at params.
%   They are called naive because the items' terms are not independent:
%   for a pseudo-likelihood they under-cover. With 'Bootstrap', B > 0 they
%   are the bootstrap's (below); info.naiveSE always has the naive ones.
%
%   [params, se, info] = CalvettaFit(...) also gives a struct:
%      converged   true only when the decrement fell below Tolerance
%      stop        why the fit stopped: 'converged', 'iteration limit',
%                  'stalled' (no step raised ll, short of the tolerance),
%                  'maximum at infinity' or 'unidentified'
%      iterations  Newton steps taken
%      ll, gradient  ll and the 2 x 1 g at params (ll summed over the
%                  patterns: CalvettaLogLik's up to rounding)
%      identified  1 x 2 logical: which weights the field identifies
%      direction   1 x 2: where there is no finite maximum, a unit direction
%                  along which ll rises for ever; else [0 0]
%      naiveSE     the naive standard errors
%      patterns    the number of distinct count patterns
%      replicates  B x 2: each bootstrap field's fit (zeros(0, 2) without)
%      interval    2 x 2 percentile interval at Level, [lower; upper], one
%                  column a weight (NaN(2) without a bootstrap)
%      failed      bootstrap fields whose fit did not converge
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
%   None of them runs the bootstrap.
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
%      Korvel:Tessaly:MaximumAtInfinity  The log pseudo-likelihood has no
%                                finite maximum: it rises for ever along
%                                (betaV, betaH) = (0.7071, 0.7071). params
%                                are +-Inf along it (NaN where it is 0).
%      Korvel:Tessaly:NotConverged  The fit did not converge (iteration
%                                limit after 100 iterations): params are the
%                                last iterate.
%      Korvel:Tessaly:BootstrapFailed  3 of 200 bootstrap fits did not
%                                converge: se and info.interval come from
%                                the others.
%
%   Options, as name/value pairs after params0 (or after colors, params0
%   then [0 0]); names in any case; a name given twice takes its last value:
%      Tolerance      on the Newton decrement, a positive scalar; 1e-12.
%      MaxIterations  Newton steps at most, 0..1e6; 100.
%      Bootstrap      B, the bootstrap fields, 0..1e6; 0 (none).
%      BurnIn         sweeps of the sampler for each bootstrap field,
%                     0..1e9; 200.
%      Seed           of the bootstrap's draws, as Seeds below says; 0.
%                     The same seed gives the same replicates, for any
%                     number of threads.
%      Level          of the percentile intervals, in (0, 1); 0.95.
%
%   Seeds. A seed is a whole number, 0 or more, and at most 2^53 unless of
%   an integer class such as uint64; integer classes are read exactly, to
%   their largest value, and a value is the same seed in every class.
%
%   The parametric bootstrap. Replicate r (r = 1..B) gives every item a
%   colour drawn uniformly from 1..7, runs BurnIn sweeps of CalvettaSample's
%   Gibbs sampler at params on the same locations, and fits the field so
%   drawn from params; all draws come from a counter-based generator keyed
%   by Seed and r. se is the standard deviation of the m replicates that
%   converged (normalised by m - 1), and info.interval their (1 - Level) / 2
%   and (1 + Level) / 2 quantiles, taken as Octave's quantile and MATLAB's
%   quantile take them (linear between the sorted values, the k-th of m at
%   (k - 0.5) / m). Replicates that do not converge keep their row in
%   info.replicates, count in info.failed, and warn
%   Korvel:Tessaly:BootstrapFailed; with none converged se and the
%   interval are NaN, with one se is NaN. A replicate costs BurnIn sweeps (each about one
%   Calvetta call) and one fit. Ctrl-C stops the call while it counts the
%   field's patterns or runs the bootstrap (Korvel:Tessaly:Interrupted).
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
%                                Seed and Level.  (NAME: the name given, its
%                                first 64 characters and ... where longer)
%      Korvel:Tessaly:BadOptionValue  Tolerance must be a positive finite scalar.
%      Korvel:Tessaly:BadOptionValue  MaxIterations must be a whole number from 0 to 1e6.
%      Korvel:Tessaly:BadOptionValue  Bootstrap must be a whole number from 0 to 1e6.
%      Korvel:Tessaly:BadOptionValue  BurnIn must be a whole number from 0 to 1e9.
%      Korvel:Tessaly:BadOptionValue  Seed must be a whole number, 0 or more, and at most 2^53
%                                     unless of an integer class such as uint64.
%      Korvel:Tessaly:BadOptionValue  Level must be a scalar between 0 and 1.
%   (a value must be a real numeric scalar; a logical or char one is refused)
%   and while computing:
%      Korvel:Tessaly:BadInput   Every colour must be 1..7 (after rounding)
%                                to fit the field.
%      Korvel:Tessaly:NoMemory   Cannot get memory for an option name.
%      Korvel:Tessaly:NoMemory   Cannot get memory for a converted input.
%      Korvel:Tessaly:NoMemory   Cannot get memory for the count patterns.
%      Korvel:Tessaly:NoMemory   Cannot get memory for the cell index.
%      Korvel:Tessaly:NoMemory   Cannot get memory for the bootstrap fields.
%      Korvel:Tessaly:NoMemory   Cannot get memory for the sampler's sites.
%      Korvel:Tessaly:NoMemory   Cannot get memory for the sampler's update classes.
%      Korvel:Tessaly:NoMemory   Cannot get memory for the sampler's counts.
%      Korvel:Tessaly:Interrupted  The call was interrupted.
%
%   After the option checks, a row of locations with more than one element
%   warns Korvel:Tessaly:RowVectorLocations ("locations is a row vector: it
%   is one item. Use locations(:) for one item per element."), as Calvetta
%   does.
%
%   Threads. The count, and the bootstrap's sampler and counts, run on the
%   threads the host allows (OMP_NUM_THREADS in Octave, maxNumCompThreads
%   in MATLAB), with the same results for any number of them.
%
%   Cost and memory. Counting costs about one CalvettaLogLik call; each
%   Newton step then costs the number of patterns, not of items, so a fit
%   costs little more than the count. Peak memory beyond the inputs is
%   CalvettaLogLik's; a bootstrap adds 9 bytes an item and the sampler's
%   own. As for every module, only a host that lets a refused allocation
%   return gives the NoMemory errors (see help Calvetta).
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
%!warning id=Korvel:Tessaly:MaximumAtInfinity CalvettaFit ([1 2 5 6]', [2 2 2 2]');
%!warning id=Korvel:Tessaly:Unidentified CalvettaFit ([1 2 3 4]', [1 2 1 1]');
%!error <takes 2 or more inputs> CalvettaFit (1)
%!error <Unknown option 'Tolerence'> CalvettaFit ((1:8)', ones (8, 1), "Tolerence", 1e-9)
%!error <Level must be a scalar between 0 and 1> CalvettaFit ((1:8)', ones (8, 1), [0 0], "level", 95)

%!demo
%! ## A field whose rows share a colour, with noise: the fit finds betaH
%! ## well above 0 and betaV near 0, in a few Newton steps.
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
