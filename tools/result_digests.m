% A battery of calls of every function, one line each: every output's class,
% size and an MD5 of its bytes, or the error's identifier and text, and the
% warnings each call gave. Run on two builds and compare the lines, to show
% that a change of structure left every result, error and warning as it was:
%   OMP_NUM_THREADS=4 octave-cli --no-history --path build/mex tools/result_digests.m > new.txt
%   diff old.txt new.txt
1;

function text = bytesOf(x)
  if isstruct(x)
    names = sort(fieldnames(x));
    text = '';
    for i = 1:numel(names)
      text = [text names{i} '=' digestOf(x.(names{i})) ';'];
    end
  elseif iscell(x)
    text = strjoin(cellfun(@digestOf, x, 'UniformOutput', false), ';');
  elseif ischar(x)
    text = sprintf('%d,', double(x));
  elseif islogical(x)
    text = sprintf('%d', x);
  elseif iscomplex(x)
    text = [bytesOf(real(x)) '|' bytesOf(imag(x))];
  else
    text = sprintf('%02x', typecast(x(:), 'uint8'));
  end
end

function d = digestOf(x)
  d = sprintf('%s[%s]:%s', class(x), strjoin(arrayfun(@num2str, size(x), 'UniformOutput', false), 'x'), ...
              hash('md5', bytesOf(x)));
end

function line = callLine(name, nout, args)
  lastwarn('', '');
  outputs = cell(1, nout);
  try
    printed = evalc('[outputs{1:nout}] = feval(name, args{:});');
    result = strjoin(cellfun(@digestOf, outputs, 'UniformOutput', false), ' ');
  catch err
    printed = '';
    result = sprintf('error %s "%s"', err.identifier, err.message);
  end
  warnings = regexp(printed, '(?m)^warning: (?!called from)[^\n]*', 'match');
  [~, id] = lastwarn();
  line = sprintf('%s/%d: %s', name, nout, result);
  if ~isempty(warnings) || ~isempty(id)
    line = [line sprintf(' | warn %s %s', id, strjoin(warnings, ' / '))];
  end
end

function run(name, nout, varargin)
  printf('%s\n', callLine(name, nout, varargin));
end

rand('seed', 7); randn('seed', 7);
p6 = [0.9; 0.1; 0.7; 0.35; 0.5; 0.2];
pBig = rand(40, 1);

% Orrimund: every class, the cases, the guard, P and every error.
for cls = {'double', 'single', 'int8', 'uint8', 'int16', 'uint16', 'int32', 'uint32', 'int64', 'uint64', 'logical', 'char'}
  x = cast(mod(0:11, 7) + 65, cls{1});
  for k = [0 1 2 3 4 5 6 7 12 13]
    run('Orrimund', 2, x, k, rand(14, 1));
  end
end
run('Orrimund', 2, 1:20, 5, pBig);
run('Orrimund', 2, 1:3, 2, [0.9; 0.5; 0.2; 0.5 * ones(1200, 1)]);
run('Orrimund', 2, uint16(1:5), 3, [0.5 - 2^-54; 0.5 * ones(1021, 1)]);
run('Orrimund', 2, [1+2i 3 4-1i], 1, []);
run('Orrimund', 2, reshape(1:8, 2, 2, 2), 1, []);
run('Orrimund', 2, reshape(1:8, 2, 2, 2), 8, []);
run('Orrimund', 2, 1:6, 2.5, p6);
run('Orrimund', 2, 1:6, NaN, p6);
run('Orrimund', 2, 1:6, 2, p6');
run('Orrimund', 1, 1:30, 15, []);
run('Orrimund', 2, 1:3, 2);
run('Orrimund', 3, 1:3, 2, p6);
run('Orrimund', 1, {1}, 2, []);
run('Orrimund', 1, sparse([1 2 3]), 2, []);
run('Orrimund', 1, 1:3, int8(2), []);
run('Orrimund', 1, 1:50000, 2, []);
run('Orrimund', 2, 1:3, 2, 'abc');
run('Orrimund', 2, 1:3, 2, sparse([0.5; 0.5; 0.5]));
run('Orrimund', 2, 1:3, 2, int8([1; 0; 1]));
run('Orrimund', 1, 1:3, 4, []);

% OrrimundCount and OrrimundRank.
for n = {0, 5, 62, 63, 100, uint64(100), 2^53, uint64(2^63)}
  for k = [-1 0 1 2 3 30 50]
    run('OrrimundCount', 1, n{1}, k);
  end
end
run('OrrimundCount', 1, 5);
run('OrrimundCount', 2, 5, 2);
run('OrrimundCount', 1, int32(5), 2);
run('OrrimundCount', 1, 5.5, 2);
run('OrrimundCount', 1, -1, 2);
run('OrrimundCount', 1, 5, int8(2));
run('OrrimundCount', 1, [5 6], 2);
run('OrrimundRank', 1, 10, [1 2 3; 2 5 9; 8 9 10]);
run('OrrimundRank', 1, uint64(100), uint8([1 2 3 4 5 6; 95 96 97 98 99 100]));
run('OrrimundRank', 1, uint64(100), single([1 50]));
run('OrrimundRank', 1, 10, zeros(0, 3));
run('OrrimundRank', 1, 10, 'ab');
run('OrrimundRank', 1, 10, true(1, 2));
run('OrrimundRank', 1, 10, zeros(1, 0));
run('OrrimundRank', 1, 2, [1 2 3]);
run('OrrimundRank', 1, 100, [1:50]);
run('OrrimundRank', 1, 10, [2 1]);
run('OrrimundRank', 1, 10, [1 11]);
run('OrrimundRank', 1, 10, [1 2.5]);
run('OrrimundRank', 2, 10, [1 2]);

% OrrimundRows.
for first = [1 2 5 14 15]
  for count = [0 1 2]
    if first + count - 1 <= 15
      run('OrrimundRows', 2, int8([5 3 6 1 4 2]), 4, p6, first, count);
    end
  end
end
run('OrrimundRows', 2, 1:40, 6, pBig, 1000, 5000);
run('OrrimundRows', 2, uint8(1:100), 6, [], OrrimundCount(uint64(100), 6), 1);
run('OrrimundRows', 2, [1+2i 3 4], 1, [], 2, 2);
run('OrrimundRows', 2, 1:3, 3, [0.3; 0.6; 0.9], 1, 1);
run('OrrimundRows', 2, 1:4, 0, [], 1, 0);
run('OrrimundRows', 2, 1:3, 4, [], 1, 0);
run('OrrimundRows', 1, 1:3, 2, [], 1);
run('OrrimundRows', 3, 1:3, 2, [], 1, 1);
run('OrrimundRows', 1, 1:3, 2, [], single(1), 1);
run('OrrimundRows', 1, 1:3, 2, [], 0, 1);
run('OrrimundRows', 1, 1:3, 2, [], NaN, 1);
run('OrrimundRows', 1, 1:3, 2, [], 1, -1);
run('OrrimundRows', 1, 1:3, 2, [], 2^53, 2);
run('OrrimundRows', 1, 1:3, 2, [], uint64(1), 2^53 + 2);
run('OrrimundRows', 1, 1:3, 2, [], intmax('uint64'), uint64(2));
run('OrrimundRows', 1, 1:3, 2, [], 3, 2);
run('OrrimundRows', 1, 1:100, 6, [], 1, 2e8);
run('OrrimundRows', 2, 1:3, 2, 'abc', 1, 1);

% OrrimundInclusion, OrrimundWorking, OrrimundSample.
pd = [0.15; 0.92; 0.35; 0.5; 0.01; 0.77; 0.66; 0.3];
for k = 0:8
  run('OrrimundInclusion', 2, pd, k);
end
run('OrrimundInclusion', 2, [1; 0; pd], 3);
run('OrrimundInclusion', 2, rand(300, 1), 40);
run('OrrimundInclusion', 2, single(pd'), 3);
run('OrrimundInclusion', 2, pd);
run('OrrimundInclusion', 3, pd, 2);
run('OrrimundInclusion', 1, 'abc', 2);
run('OrrimundInclusion', 1, [pd pd], 2);
run('OrrimundInclusion', 1, pd, [1 2]);
run('OrrimundInclusion', 1, pd, 1.5);
run('OrrimundInclusion', 1, [pd; NaN], 2);
run('OrrimundInclusion', 1, [pd; 2], 2);
run('OrrimundInclusion', 1, [1; 1; 1; 0.5], 2);
run('OrrimundInclusion', 1, [0.5; 0; 0], 2);
for k = 1:7
  run('OrrimundWorking', 1, OrrimundInclusion(pd, k), k);
end
run('OrrimundWorking', 1, OrrimundInclusion(rand(300, 1), 40), 40);
run('OrrimundWorking', 1, [1; 0.5; 0.5; 0], 2);
run('OrrimundWorking', 1, [0.5; 0.25; 0.25 + 1e-8], 1);
run('OrrimundWorking', 1, [1 - 1e-12; 0.5; 0.5 - 1e-10], 2);
run('OrrimundWorking', 2, [0.5; 0.5], 1);
run('OrrimundWorking', 1, [0.5; 0.5]);
for seed = {0, 1, 7, 2^53, uint64(2^53), uint64(2^53) + 1, int64(12), uint8(200), single(3), uint64(2^63)}
  run('OrrimundSample', 1, pd, 3, 20, seed{1});
end
run('OrrimundSample', 1, rand(200, 1), 30, 500, 11);
run('OrrimundSample', 1, [1; 0; pd], 4, 10, 2);
run('OrrimundSample', 1, pd, 0, 5, 1);
run('OrrimundSample', 1, pd, 3, 0, 1);
run('OrrimundSample', 1, pd, 3, uint64(7), 1);
run('OrrimundSample', 1, pd, 3, 5);
run('OrrimundSample', 2, pd, 3, 5, 1);
run('OrrimundSample', 1, pd, 3, [1 2], 1);
run('OrrimundSample', 1, pd, 3, true, 1);
run('OrrimundSample', 1, pd, 3, -1, 1);
run('OrrimundSample', 1, pd, 3, 2.5, 1);
run('OrrimundSample', 1, pd, 3, 2^53 + 2, 1);
run('OrrimundSample', 1, pd, 3, uint64(2^53) + 1, 1);
run('OrrimundSample', 1, pd, 3, 5, []);
run('OrrimundSample', 1, pd, 3, 5, 'a');
run('OrrimundSample', 1, pd, 3, 5, int8(-3));
run('OrrimundSample', 1, pd, 3, 5, Inf);
run('OrrimundSample', 1, pd, 3, 5, 0.5);
run('OrrimundSample', 1, pd, 3, 5, 2^53 + 2);

% Calvetta and CalvettaLogLik: classes, grids, the weights' edges, errors.
n = 2000;
loc = (1:n)';  col = randi(7, n, 1);
shuffled = randperm(n)';
sparseLoc = sort(randi(10^6, n, 1));
for params = {[0 0], [log(2) log(3)], [0.45 0.8], [-500 0], [1000 -1000], [75.204 75.003], [NaN 1], [Inf 0]}
  run('Calvetta', 2, params{1}, loc, col);
  run('Calvetta', 2, params{1}, loc(shuffled), col);
  run('Calvetta', 2, params{1}, sparseLoc, col);
  run('CalvettaLogLik', 3, params{1}, loc, col);
  run('CalvettaLogLik', 3, params{1}, loc, col, mod(loc, 3) == 0);
end
run('Calvetta', 2, [log(2) log(3)], [6; 2; 10; 5; 7], 3 * ones(5, 1));
run('Calvetta', 2, [0 log(3)], [3.4; 4.4; 5.4], [2; 2; 2]);
run('Calvetta', 2, [1 1], [1 5 9], [1 1 1]);
run('Calvetta', 2, [1 1], zeros(0, 1), []);
run('Calvetta', 2, single([0.3 -0.7]), int16(loc), uint8(col));
run('Calvetta', 2, [0.3 -0.7], [loc; NaN; -1; 2^31], [col; 1; 8; 0; 2]);
run('Calvetta', 2, [0.3 -0.7], repmat([1; 5; 2], 40, 1), repmat([1; 1; 2], 40, 1));
run('Calvetta', 2, [1 1], 1);
run('Calvetta', 3, [1 1], 1, 1);
run('Calvetta', 1, 'ab', 1, 1);
run('Calvetta', 1, 1, 1, 1);
run('Calvetta', 1, [1 1], {1}, 1);
run('Calvetta', 1, [1 1], zeros(1, 0), 1);
run('Calvetta', 1, [1 1], 1, sparse(1));
run('Calvetta', 1, [1 1], [1; 2], 1);
run('CalvettaLogLik', 3, [0.2 0.4], loc', col);
run('CalvettaLogLik', 1, [0.2 0.4], loc);
run('CalvettaLogLik', 4, [0.2 0.4], loc, col);
run('CalvettaLogLik', 1, [0.2 0.4], loc, col, ones(n, 1));
run('CalvettaLogLik', 1, [0.2 0.4], loc, col, true(3, 1));
run('CalvettaLogLik', 1, [1 1 1 1 1 1 1 1 5]', [1 2 3 4 5 6 7 1 1]', [-500 0]);

% CalvettaSample.
for seed = {0, 1, 2^53, uint64(2^53) + 1, uint64(2^64 - 1), int8(5), single(7)}
  run('CalvettaSample', 1, [0.45 0.8], loc, col, 3, seed{1});
end
for sweeps = {0, 1, 10, uint64(2), int16(4)}
  run('CalvettaSample', 1, [0.45 0.8], loc(shuffled), uint8(col), sweeps{1}, 9);
end
run('CalvettaSample', 1, [0.45 0.8], sparseLoc, col, 5, 3);
run('CalvettaSample', 1, [0.45 0.8], repmat([1; 5; 2], 40, 1), true(120, 1), 5, 3);
run('CalvettaSample', 1, [0.45 0.8], loc, reshape([col; col], [], 2), 2, 3);
run('CalvettaSample', 1, [0.45 0.8], zeros(0, 1), {1}, 2, 3);
run('CalvettaSample', 1, [0.45 0.8], loc', col, 2, 3);
run('CalvettaSample', 1, [0.45 0.8], loc, col, 2);
run('CalvettaSample', 2, [0.45 0.8], loc, col, 2, 3);
run('CalvettaSample', 1, [Inf 0.8], loc, col, 2, 3);
run('CalvettaSample', 1, [0.45 0.8], loc, col, [1 2], 3);
run('CalvettaSample', 1, [0.45 0.8], loc, col, -1, 3);
run('CalvettaSample', 1, [0.45 0.8], loc, col, 1.5, 3);
run('CalvettaSample', 1, [0.45 0.8], loc, col, 2, 'a');
run('CalvettaSample', 1, [0.45 0.8], loc, col, 2, 2^53 + 2);
run('CalvettaSample', 1, [0.45 0.8], loc, col, 2, -1);

% CalvettaFit: plain, warnings, options, bootstrap, seeds, errors.
field = CalvettaSample([0.45 0.8], loc, col, 20, 1);
run('CalvettaFit', 3, loc, field);
run('CalvettaFit', 3, loc, field, [0.1 0.1]);
run('CalvettaFit', 3, loc, field, 'Tolerance', 1e-6, 'maxiterations', 50);
run('CalvettaFit', 3, loc, field, 'MaxIterations', 1);
run('CalvettaFit', 3, loc, field, 'MaxIterations', 2);
run('CalvettaFit', 3, loc, field, 'MaxIterations', 0);
run('CalvettaFit', 3, loc(1:400), field(1:400), 'Bootstrap', 5, 'Seed', 3, 'BurnIn', 20, 'Level', 0.8);
for seed = {0, 2^53 - 1, 2^53, uint64(2^53) + 1, int8(4), single(2)}
  run('CalvettaFit', 2, loc(1:200), field(1:200), 'Bootstrap', 2, 'BurnIn', 5, 'Seed', seed{1});
end
run('CalvettaFit', 3, [1 2 5 6]', [2 2 2 2]');
run('CalvettaFit', 3, [1 2 3 4]', [1 2 1 1]');
run('CalvettaFit', 3, [1 5 9 13]', [1 2 1 1]');
run('CalvettaFit', 3, zeros(0, 1), []);
run('CalvettaFit', 3, loc', field);
run('CalvettaFit', 1, loc);
run('CalvettaFit', 4, loc, field);
run('CalvettaFit', 1, loc, field, 'ab');
run('CalvettaFit', 1, loc, field, [1]);
run('CalvettaFit', 1, loc, field, [NaN 1]);
run('CalvettaFit', 1, {1}, field);
run('CalvettaFit', 1, loc, field, 'Tolerance');
run('CalvettaFit', 1, loc, field, 5, 1);
run('CalvettaFit', 1, loc, field, 'Nonsense', 1);
run('CalvettaFit', 1, loc, field, 'Tolerance', -1);
run('CalvettaFit', 1, loc, field, 'MaxIterations', 1.5);
run('CalvettaFit', 1, loc, field, 'Bootstrap', 2e6);
run('CalvettaFit', 1, loc, field, 'BurnIn', -1);
run('CalvettaFit', 1, loc, field, 'Seed', -1);
run('CalvettaFit', 1, loc, field, 'Seed', 0.5);
run('CalvettaFit', 1, loc, field, 'Seed', 2^53 + 2);
run('CalvettaFit', 1, loc, field, 'Seed', [1 2]);
run('CalvettaFit', 1, loc, field, 'Level', 1);
run('CalvettaFit', 1, loc, [field(1:end - 1); 8]);

% Calls large enough for the threaded paths.
run('Orrimund', 2, 1:40, 5, pBig);
run('Orrimund', 2, int16(1:30), 7, pBig(1:30));
run('OrrimundRows', 2, 1:40, 6, pBig, 123457, 400000);
run('OrrimundInclusion', 2, rand(1000, 1), 100);
run('OrrimundWorking', 1, OrrimundInclusion(rand(3000, 1), 300), 300);
run('OrrimundSample', 1, rand(500, 1), 50, 5000, 3);
big = 3e5;
bigLoc = (1:big)';  bigCol = randi(7, big, 1);
run('Calvetta', 2, [0.45 0.8], bigLoc, bigCol);
run('Calvetta', 2, [0.45 0.8], bigLoc(randperm(big)), bigCol);
run('CalvettaLogLik', 3, [0.45 0.8], bigLoc, bigCol);
bigField = CalvettaSample([0.45 0.8], bigLoc, bigCol, 3, 5);
run('CalvettaSample', 1, [0.45 0.8], bigLoc, bigCol, 3, 5);
run('CalvettaFit', 3, bigLoc, bigField);
