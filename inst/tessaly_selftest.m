function varargout = tessaly_selftest()
%TESSALY_SELFTEST  Self-test of the built tessaly modules against known results.
%
%   Example
%      tessaly_selftest()
%      % prints one line per check, then "N passed, 0 failed"
%
%   tessaly_selftest() checks that every function of the package (those
%   Contents.m beside it lists) is on the path as a built module, calls
%   each on a short list of cases whose results are known, prints one line
%   per check and a summary, and ok = tessaly_selftest() returns true when
%   every check passed. Run it once after building, on every host and
%   platform you use.
%
%   Orrimund's results come from multiplications, additions and divisions
%   only, so they are checked bit for bit. Calvetta's go through the C
%   library's exp and log, which may differ by an ulp or so from one
%   platform to another, so they are checked to within 8 ulps. One case
%   puts weights times neighbour counts near 300: a build that fuses
%   betaV * V + betaH * H into one multiply-add moves its P by over 100
%   ulps, so a build made with the wrong compiler flags fails there. The
%   samplers' draws are the same on every platform for a seed, and are
%   checked as they are.
%
%   See also Orrimund, Calvetta.

  checks = {
    'every function of Contents.m is a module on the path', @allBuilt
    'Orrimund: the pairs of 4 items and their P, bit for bit', @typicalCall
    'Orrimund: P of 1203 items, far below the smallest double', @underflowingProducts
    'Orrimund: a row product just below realmin keeps its share', @justBelowRealmin
    'Orrimund: P of a shuffled X with repeated items', @shuffledItems
    'Orrimund: int8 4-subsets as nchoosek gives them', @int8Subsets
    'Orrimund: 6-subsets through the general enumerator', @generalEnumerator
    'Orrimund: char X keeps its class', @charSubsets
    'Orrimund: K = 1 keeps the imaginary part', @complexColumn
    'Orrimund: K > N gives 0-by-0', @shortInput
    'Orrimund: a missing input is Korvel:Tessaly:BadNInput', @missingInput
    'Orrimund: a char p is Korvel:Tessaly:BadPInput', @charProbabilities
    'OrrimundCount: C(67, 33) exactly, in uint64', @exactCount
    'OrrimundRank: the first and last 6-subsets of 100 items', @firstAndLastRank
    'OrrimundRows: a slice is those rows of Orrimund, bit for bit', @sliceOfRows
    'OrrimundRows: a slice''s P within its bound of the exact shares', @exactSliceShares
    'OrrimundRows: row 2^60 of C(100, 50), by its rank', @farRow
    'OrrimundInclusion: pik and pikl are sums of Orrimund''s P', @inclusionFromRows
    'OrrimundInclusion: pik and pikl within their bounds of 13ths', @exactInclusion
    'OrrimundWorking: gives back the p whose pik it is given', @workingRoundTrip
    'OrrimundSample: the draws of seed 42, the same everywhere', @seededDraws
    'OrrimundTargets: certainty units at 1, the rest rescaled', @cappedTargets
    'OrrimundEstimate: the total unbiased over every sample', @unbiasedTotal
    'Calvetta: five items of one colour, to 8 ulps', @fiveItems
    'Calvetta: weights times counts near 300 (fused builds fail)', @nearThreeHundred
    'Calvetta: 1000 items against the definition, to 8 ulps', @againstDefinition
    'Calvetta: no items gives L = 1 and a 0-by-1 P', @noItems
    'Calvetta: too few params is Korvel:Tessaly:BadInput', @fewParams
    'CalvettaLogLik: ll is the sum of log(P) of Calvetta', @logLikOfCalvetta
    'CalvettaLogLik: g and H against the definition', @logLikDerivatives
    'CalvettaLogLik: owned stripes add up to the whole field', @ownedStripes
    'CalvettaSample: the colours of seed 7, the same everywhere', @seededColors
    'CalvettaFit: the gradient vanishes at the fitted weights', @fittedGradient
    'CalvettaFit: naive se and ll are those of CalvettaLogLik', @fitsOwnSurface
    'CalvettaImage: an image row by row, and back', @imageRoundTrip
    'CalvettaLogLik: Width 3, 3 colours, colour terms, as defined', @latticeLogLik
    'CalvettaLogLik: ''Output'', ''P'' at the defaults is Calvetta''s P', @outputP
    'CalvettaSample: 100 sweeps and 100 more from FirstSweep are 200', @firstSweep
    'CalvettaFit: colour terms fit with their covariance and sandwich', @latticeFit
  };
  passed = 0;
  for i = 1:size(checks, 1)
    ok = runCheck(checks{i, 2});
    passed = passed + ok;
    status = 'ok';
    if ~ok
      status = 'FAILED';
    end
    fprintf('  %-64s %s\n', checks{i, 1}, status);
  end
  failed = size(checks, 1) - passed;
  fprintf('%d passed, %d failed\n', passed, failed);
  if nargout > 0
    varargout{1} = failed == 0;
  end
end

% Contents.m, written with the modules from the package's list of them,
% lies beside this file in every build and install.
function ok = allBuilt()
  text = fileread(fullfile(fileparts(mfilename('fullpath')), 'Contents.m'));
  names = regexp(text, '(?m)^%   (\w+) +- ', 'tokens');
  names = setdiff([names{:}], {'tessaly_selftest'});
  missing = names(cellfun(@(name) exist(name) ~= 3, names)); %#ok<EXIST>
  for i = 1:numel(missing)
    fprintf('    %s is not built\n', missing{i});
  end
  ok = numel(names) > 1 && isempty(missing);
end

% A check that ends in an error has failed, and says why.
function ok = runCheck(check)
  try
    ok = check();
  catch err
    fprintf('    %s\n', err.message);
    ok = false;
  end
end

function same = sameBits(x, hexes)
  same = isa(x, 'double') && numel(x) == numel(hexes) && isequal(num2hex(x(:)), char(hexes(:)));
end

function near = withinUlps(x, hexes, ulps)
  want = hex2num(char(hexes(:)));
  near = isa(x, 'double') && numel(x) == numel(want) && all(abs(x(:) - want) <= ulps * eps(want));
end

function ok = typicalCall()
  [S, P] = Orrimund([1 2 3 4], 2, [0.9; 0.5; 0.2; 0.1]);
  ok = isequal(S, [1 2; 1 3; 1 4; 2 3; 2 4; 3 4]) && sameBits(P, { ...
    '3fe6c96c96c96c97', '3fc6c96c96c96c97', '3fb4414414414414', ...
    '3f94414414414413', '3f82012012012010', '3f62012012012010'});
end

function ok = underflowingProducts()
  [S, P] = Orrimund(1:3, 2, [0.9; 0.5; 0.2; 0.5 * ones(1200, 1)]);
  ok = isequal(S, [1 2; 1 3; 2 3]) && sameBits(P, {'3fe90b21642c8590', '3fc90b21642c8590', '3f9642c8590b2162'});
end

function ok = justBelowRealmin()
  [S, P] = Orrimund(uint16(1:5), 3, [0.5 - 2^-54; 0.5 * ones(1021, 1)]);
  ok = isa(S, 'uint16') && isequal(P, [(0.1 - 2^-56) * ones(6, 1); 0.1 * ones(4, 1)]);
end

function ok = shuffledItems()
  [S, P] = Orrimund([3 1 4 1 5 9 2 6], 3, [0.15; 0.92; 0.35; 0.5; 0.01; 0.77; 0.66; 0.3; 0.08]);
  ok = isequal(S, nchoosek([3 1 4 1 5 9 2 6], 3)) && sameBits(P(1:8), { ...
    '3f4f97c63d0bed44', '3f4f97c63d0bed44', '3ee46c75cf8b96cc', '3f15fa471f5635c0', ...
    '3f86b5167be0928f', '3f6a711d91b3b8aa', '3f4f97c63d0bed44', '3f0ceefc3b5b15a3'});
end

function ok = int8Subsets()
  S = Orrimund(int8(1:10), 4, []);
  ok = isa(S, 'int8') && isequal(S, nchoosek(int8(1:10), 4));
end

function ok = generalEnumerator()
  ok = isequal(Orrimund(1:11, 6, []), nchoosek(1:11, 6));
end

function ok = charSubsets()
  S = Orrimund('abcde', 2, []);
  ok = ischar(S) && isequal(S, nchoosek('abcde', 2));
end

function ok = complexColumn()
  ok = isequal(Orrimund([1+2i 3 4-1i], 1, []), [1+2i; 3; 4-1i]);
end

function ok = shortInput()
  state = warning('off', 'Korvel:Tessaly:ShortInput');
  restore = onCleanup(@() warning(state));
  [S, P] = Orrimund(1:3, 4, [0.5; 0.5; 0.5]);
  ok = isequal(size(S), [0 0]) && isequal(size(P), [0 1]);
end

function ok = missingInput()
  ok = raises(@() Orrimund(1:3, 2), 'Korvel:Tessaly:BadNInput');
end

function ok = charProbabilities()
  ok = raises(@() twoOutputs(@Orrimund, 1:3, 2, 'abc'), 'Korvel:Tessaly:BadPInput');
end

function ok = exactCount()
  c = OrrimundCount(uint64(67), 33);
  ok = isa(c, 'uint64') && c == uint64(14226520737620288370) && OrrimundCount(40, 6) == 3838380;
end

function ok = firstAndLastRank()
  r = OrrimundRank(uint64(100), uint8([1 2 3 4 5 6; 95 96 97 98 99 100]));
  ok = isa(r, 'uint64') && isequal(r, uint64([1; 1192052400]));
end

function ok = sliceOfRows()
  S = Orrimund(int8(1:10), 4, []);
  ok = isequal(OrrimundRows(int8(1:10), 4, [], 100, 20), S(100:119, :));
end

% Odds 3, 1, 1/3, 1, 1/7 and 7 (21 times: whole numbers), so each row's
% exact share is a ratio of whole numbers below 2^53, rounded once here;
% the help's bound for a slice, (2N + 4d + 2) eps, and that rounding.
function ok = exactSliceShares()
  p = [0.75; 0.5; 0.25; 0.5; 0.125; 0.875];
  odds = [63; 21; 7; 21; 3; 147];
  S = Orrimund(1:6, 3, []);
  weights = prod(odds(S), 2);
  [rows, P] = OrrimundRows(1:6, 3, p, 5, 10);
  want = weights(5:14) / sum(weights);
  ok = isequal(rows, S(5:14, :)) && all(abs(P - want) <= (2 * 6 + 4 * 6 + 2 + 1) * eps * want);
end

% Row 2^60 of C(100, 50) = 1.0e29 rows: C(99 - j, 49 - j) >= 2^60 for
% j < 28, so the row starts with items 1..28, and its other 22, less 28,
% are row 2^60 of C(72, 22) = 1.8e18 < 2^64, which OrrimundRank can tell.
function ok = farRow()
  first = uint64(2)^60;
  S = OrrimundRows(uint8(1:100), 50, [], first, 1);
  ok = isa(S, 'uint8') && isequal(S(1:28), uint8(1:28)) ...
       && OrrimundRank(uint64(72), S(29:50) - 28) == first;
end

% Every subset's P from Orrimund, summed over the rows that hold an item
% (or a pair): the design's inclusion probabilities, to rounding.
function ok = inclusionFromRows()
  p = [0.15; 0.62; 0.35; 0.5; 0.61; 0.77];
  [S, P] = Orrimund(1:6, 3, p);
  [pik, pikl] = OrrimundInclusion(p, 3);
  ok = true;
  for i = 1:6
    for j = 1:6
      ok = ok && abs(pikl(i, j) - sum(P(any(S == i, 2) & any(S == j, 2)))) <= 1e-14;
    end
    ok = ok && abs(pik(i) - sum(P(any(S == i, 2)))) <= 1e-14;
  end
end

% Odds 3, 1 and 1/3: the pairs weigh 3, 1 and 1/3, so pik = [12 10 4] / 13
% and the pairs' pikl 9/13, 3/13 and 1/13; the help's bounds, B = (4 d +
% 2 K + 8) eps for pik and 2048 (B + 2 eps) for pikl, and the rounding of
% the 13ths here.
function ok = exactInclusion()
  [pik, pikl] = OrrimundInclusion([0.75; 0.5; 0.25], 2);
  want = [12; 10; 4] / 13;
  wantJoint = [12 9 3; 9 10 1; 3 1 4] / 13;
  B = (4 * 3 + 2 * 2 + 8) * eps;
  ok = all(abs(pik - want) <= (B + eps) * want) ...
       && all(all(abs(pikl - wantJoint) <= (2048 * (B + 2 * eps) + eps) * wantJoint));
end

function ok = workingRoundTrip()
  p = [0.15; 0.62; 0.35; 0.5; 0.61; 0.77];
  ok = max(abs(OrrimundWorking(OrrimundInclusion(p, 3), 3) - p)) <= 1e-12;
end

function ok = seededDraws()
  R = OrrimundSample([0.15; 0.92; 0.35; 0.5; 0.01; 0.77], 3, 4, 42);
  ok = isequal(R, [2 4 6; 1 2 4; 2 4 6; 1 2 6]);
end

function ok = cappedTargets()
  ok = isequal(OrrimundTargets([1; 1; 1; 1; 20], 2), [0.25; 0.25; 0.25; 0.25; 1]);
end

% Every sample of 2 of 4 units with its probability: the totals average to the truth.
function ok = unbiasedTotal()
  p = [0.15; 0.92; 0.35; 0.5];  y = [3; 1; 4; 1.5];
  [S, P] = Orrimund(1:4, 2, p);
  [T, se] = OrrimundEstimate(p, 2, S, y, 'Given', 'working');
  ok = abs(P' * T - sum(y)) <= 1e-13 * sum(y) && all(se > 0);
end

function ok = fiveItems()
  [L, P] = Calvetta([log(2) log(3)], [6; 2; 10; 5; 7], 3 * ones(5, 1));
  ok = withinUlps(P, {'3feb6db6db6db6db', '3fd0000000000000', '3fd0000000000000', ...
                      '3fd5555555555556', '3fd5555555555556'}, 8) ...
       && withinUlps(L, {'3f78618618618619'}, 8);
end

% Item 1 on cell 6 has V(1) = 3, H(1) = 1 and V(2) = 1, H(2) = 3, so its
% exponents are near 300 and differ by about 0.4.
function ok = nearThreeHundred()
  [~, P] = Calvetta([75.204 75.003], [6; 2; 2; 2; 5; 10; 7; 7; 7], [1; 1; 1; 1; 1; 2; 2; 2; 2]);
  ok = withinUlps(P(1), {'3fe32c628d1acbea'}, 8);
end

% The definition written out: neighbours by cell, weights by exp.
function ok = againstDefinition()
  n = 1000;
  cells = mod((1:n)' * 37, 1400) + 1;
  colors = mod((1:n)' * 11, 7) + 1;
  params = [0.3 -0.45];
  [~, P] = Calvetta(params, cells, colors);
  want = zeros(n, 1);
  for s = 1:n
    vertical = abs(cells - cells(s)) == 4;
    horizontal = abs(cells - cells(s)) == 1 & ceil(cells / 4) == ceil(cells(s) / 4);
    V = accumarray(colors(vertical), 1, [7 1]);
    H = accumarray(colors(horizontal), 1, [7 1]);
    W = exp(params(1) * V + params(2) * H);
    want(s) = W(colors(s)) / sum(W);
  end
  ok = all(abs(P - want) <= 8 * eps(want));
end

function ok = noItems()
  [L, P] = Calvetta([1 2], zeros(0, 1), []);
  ok = isequal(L, 1) && isequal(size(P), [0 1]);
end

function ok = fewParams()
  ok = raises(@() Calvetta(1, 1, 1), 'Korvel:Tessaly:BadInput');
end

function ok = logLikOfCalvetta()
  cells = mod((1:500)' * 37, 700) + 1;
  colors = mod((1:500)' * 11, 7) + 1;
  [~, P] = Calvetta([0.3 -0.45], cells, colors);
  ll = CalvettaLogLik([0.3 -0.45], cells, colors);
  ok = abs(ll - sum(log(P))) <= 1e-12 * abs(ll);
end

% The help's formulas written out: each item's law over the colours from
% its neighbour counts, and the sums of the counts' means and covariances.
function ok = logLikDerivatives()
  cells = mod((1:300)' * 37, 420) + 1;
  colors = mod((1:300)' * 11, 7) + 1;
  params = [0.3 -0.45];
  [ll, g, H] = CalvettaLogLik(params, cells, colors);
  want = zeros(1, 6);
  scale = zeros(1, 6);
  for s = 1:numel(cells)
    vertical = abs(cells - cells(s)) == 4;
    horizontal = abs(cells - cells(s)) == 1 & ceil(cells / 4) == ceil(cells(s) / 4);
    V = accumarray(colors(vertical), 1, [7 1]);
    Hc = accumarray(colors(horizontal), 1, [7 1]);
    e = params(1) * V + params(2) * Hc;
    law = exp(e - max(e)) / sum(exp(e - max(e)));
    k = colors(s);
    EV = law' * V;
    EH = law' * Hc;
    terms = [log(law(k)), V(k) - EV, Hc(k) - EH, ...
             -(law' * V.^2 - EV^2), -(law' * (V .* Hc) - EV * EH), -(law' * Hc.^2 - EH^2)];
    want = want + terms;
    scale = scale + abs(terms);
  end
  got = [ll, g(:)', H(1, 1), H(1, 2), H(2, 2)];
  ok = H(1, 2) == H(2, 1) && all(abs(got - want) <= 1e-12 * scale);
end

% Rows 1..40 and 41..100 owned in turn, all items seen by both.
function ok = ownedStripes()
  cells = (1:400)';
  colors = mod(floor(cells .^ 2 / 5), 7) + 1;
  upper = ceil(cells / 4) <= 40;
  [ll, g] = CalvettaLogLik([0.2 0.6], cells, colors);
  [ll1, g1] = CalvettaLogLik([0.2 0.6], cells, colors, upper);
  [ll2, g2] = CalvettaLogLik([0.2 0.6], cells, colors, ~upper);
  ok = abs(ll1 + ll2 - ll) <= 1e-12 * abs(ll) && all(abs(g1 + g2 - g) <= 1e-9 * max(1, abs(g)));
end

function ok = seededColors()
  colors = CalvettaSample([0.45 0.8], (1:12)', ones(12, 1), 3, 7);
  ok = isequal(colors', [7 7 5 3 4 4 7 4 4 4 4 3]);
end

function ok = fittedGradient()
  cells = mod((1:400)' * 37, 600) + 1;
  colors = CalvettaSample([0.4 0.7], cells, mod((1:400)' * 11, 7) + 1, 20, 3);
  [params, ~, info] = CalvettaFit(cells, colors);
  [~, g] = CalvettaLogLik(params, cells, colors);
  ok = info.converged && all(abs(g) <= 1e-6);
end

function ok = imageRoundTrip()
  img = [1 0 2; 3 4 NaN];
  [locations, colors, width] = CalvettaImage(img);
  ok = isequal(locations, [1; 3; 4; 5]) && isequal(colors, [1; 2; 3; 4]) && width == 3 && ...
       isequaln(CalvettaImage(locations, colors, width, 2), [1 NaN 2; 3 4 NaN]);
end

function ok = fitsOwnSurface()
  cells = mod((1:400)' * 37, 600) + 1;
  colors = CalvettaSample([0.4 0.7], cells, mod((1:400)' * 11, 7) + 1, 20, 3);
  [params, se, info] = CalvettaFit(cells, colors);
  [ll, ~, H] = CalvettaLogLik(params, cells, colors);
  naive = sqrt(diag(inv(-H)))';
  ok = all(abs(se - naive) <= 1e-10 * naive) && isequal(info.naiveSE, se) ...
       && abs(info.ll - ll) <= 1e-12 * abs(ll);
end

% weight(c) = exp(alpha_c + betaV V(c) + betaH H(c)), alpha_1 = 0, on a
% grid 3 cells wide: ll and g written out.
function ok = latticeLogLik()
  cells = mod((1:200)' * 37, 260) + 1;
  colors = mod((1:200)' * 11, 3) + 1;
  params = [0.3 -0.45 0.2 -0.6];
  [ll, g] = CalvettaLogLik(params, cells, colors, 'Width', 3, 'ColorCount', 3, 'ColorTerms', true);
  want = zeros(1, 5);
  scale = zeros(1, 5);
  for s = 1:numel(cells)
    vertical = abs(cells - cells(s)) == 3;
    horizontal = abs(cells - cells(s)) == 1 & ceil(cells / 3) == ceil(cells(s) / 3);
    V = accumarray(colors(vertical), 1, [3 1]);
    Hc = accumarray(colors(horizontal), 1, [3 1]);
    e = [0; params(3:4)'] + params(1) * V + params(2) * Hc;
    law = exp(e - max(e)) / sum(exp(e - max(e)));
    k = colors(s);
    terms = [log(law(k)), V(k) - law' * V, Hc(k) - law' * Hc, (k == 2) - law(2), (k == 3) - law(3)];
    want = want + terms;
    scale = scale + abs(terms);
  end
  ok = all(abs([ll, g(:)'] - want) <= 1e-12 * scale);
end

function ok = outputP()
  cells = mod((1:300)' * 37, 420) + 1;
  colors = mod((1:300)' * 11, 7) + 1;
  [~, P] = Calvetta([0.3 -0.45], cells, colors);
  ok = isequal(CalvettaLogLik([0.3 -0.45], cells, colors, 'Output', 'P'), P);
end

function ok = firstSweep()
  options = {'Width', 6, 'ColorCount', 3, 'ColorTerms', true};
  params = [0.4 0.5 0.3 -0.2];
  start = mod((1:120)', 3) + 1;
  once = CalvettaSample(params, (1:120)', start, 200, 9, options{:});
  half = CalvettaSample(params, (1:120)', start, 100, 9, options{:});
  ok = isequal(CalvettaSample(params, (1:120)', half, 100, 9, options{:}, 'FirstSweep', 100), once);
end

function ok = latticeFit()
  options = {'Width', 20, 'ColorCount', 3, 'ColorTerms', true};
  cells = (1:2000)';
  colors = CalvettaSample([0.3 0.4 0.5 -0.5], cells, mod(cells, 3) + 1, 20, 4, options{:});
  [params, se, info] = CalvettaFit(cells, colors, options{:}, 'Sandwich', true);
  [~, g, H] = CalvettaLogLik(params, cells, colors, options{:});
  naive = sqrt(diag(inv(-H)))';
  ok = info.converged && numel(params) == 4 && all(abs(g) <= 1e-6) ...
       && all(abs(info.naiveSE - naive) <= 1e-10 * naive) && isequal(se, info.sandwichSE) ...
       && all(se > 0) && all(abs(sqrt(diag(info.covariance))' - se) <= 1e-12 * se) ...
       && isequal(info.options.ColorCount, 3);
end

function twoOutputs(f, varargin)
  [~, ~] = f(varargin{:});
end

function ok = raises(call, identifier)
  ok = false;
  try
    call();
  catch err
    ok = strcmp(err.identifier, identifier);
  end
end

%!test  # every check passes, and the count says how many
%! printed = evalc ("ok = tessaly_selftest ();");
%! assert (ok);
%! checks = numel (regexp (printed, "(?m)^  \\S[^\\n]* ok$"));
%! assert (regexp (printed, sprintf ("\\n%d passed, 0 failed\\n$", checks), "once") > 0);
%! assert (checks > 20);

%!test  # a check of every function that Contents.m lists
%! names = regexp (fileread (which ("Contents.m")), "(?m)^%   (\\w+) +- ", "tokens");
%! checked = regexp (evalc ("tessaly_selftest ();"), "(?m)^  (\\w+):", "tokens");
%! assert (setdiff ([names{:}], [checked{:}, {"tessaly_selftest"}]), cell (1, 0));

%!demo
%! ## Every check on one line, then the count.
%! tessaly_selftest ()
