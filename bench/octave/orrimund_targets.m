% Orrimund on 8 threads beside 1 (OMP_NUM_THREADS, set between calls) and
% beside the host's floor (FillFloor: create, fill and return an array of
% the same size and class on one thread), all in interleaved rounds; each
% time is the best of the rounds. Where a build of earlier code is on the
% path as OrrimundBaseline (and OrrimundRowsBaseline), it runs beside them
% on one thread and on 8, and the CPU ratios are over it on one thread;
% where the code before the latest change is on the path as OrrimundPrevious
% (and OrrimundRowsPrevious), it runs on 8 threads beside them too.
%   P part: time of [S, P] less that of S; P / floor: over the floor of P's column.
%   S / floor: S alone, over the floor of S (10^8 bytes and more).
%   CPU: process CPU time of the call (Octave's cputime), best of the rounds,
%   in ms and over the first run's (the earlier code on one thread, where it
%   is on the path); "in rounds": the median over the rounds of that ratio
%   within each round, a check that the bests are not a fluke; "own 1": over
%   the same code's own run on one thread, where there is one.
% Last, OrrimundRows for all rows of (1:100, 4, p) the same way.
% To change the rounds (7) or run some cases alone, set `rounds` or `only`
% (case numbers) first: octave-cli ... --eval "only = 3; source('orrimund_targets.m')".
if !exist("rounds", "var")
  rounds = 7;
end
cases = {"1:100", 1:100, 4, "Orrimund"; "1:30", 1:30, 8, "Orrimund"; "100:-1:1", 100:-1:1, 4, "Orrimund";
         "1:100", 1:100, 4, "OrrimundRows"};
if exist("only", "var")
  cases = cases(only, :);
end
p = 0.05 + 0.9 * mod((0:99)' * 37, 101) / 101;
% Each run: its name, the suffix of the function's name, its threads.
runs = {"1 thread", "", 1; "8 threads", "", 8};
if exist("OrrimundPrevious") == 3 && exist("OrrimundRowsPrevious") == 3
  runs = [{"previous, 8", "Previous", 8}; runs];
end
if exist("OrrimundBaseline") == 3 && exist("OrrimundRowsBaseline") == 3
  runs = [{"before, 1", "Baseline", 1}; {"before, 8", "Baseline", 8}; runs];
end
saved = getenv("OMP_NUM_THREADS");
n = rows(cases);
v = rows(runs);
wall = inf(n, 2, v);  % (case, S or [S, P], run)
cpu = inf(n, 2, v);
cpuRounds = zeros(n, 2, v, rounds);
floors = inf(n, 2);  % (case, P's column or S)
for r = 1:rounds
  for c = 1:n
    [~, x, k, name] = cases{c, :};
    count = nchoosek(numel(x), k);
    slice = {};
    if strcmp(name, "OrrimundRows")
      slice = {1, count};
    end
    for i = 1:v
      setenv("OMP_NUM_THREADS", num2str(runs{i, 3}));
      for outputs = 1:2
        out = cell(1, outputs);
        c0 = cputime(); t0 = tic;
        [out{:}] = feval([name runs{i, 2}], x, k, p, slice{:});
        wall(c, outputs, i) = min(wall(c, outputs, i), toc(t0));
        cpuRounds(c, outputs, i, r) = cputime() - c0;
        cpu(c, outputs, i) = min(cpu(c, outputs, i), cpuRounds(c, outputs, i, r));
        clear out;
      end
    end
    t0 = tic; f = FillFloor(count, 1, 1.0); floors(c, 1) = min(floors(c, 1), toc(t0)); clear f;
    t0 = tic; f = FillFloor(count, k, x); floors(c, 2) = min(floors(c, 2), toc(t0)); clear f;
  end
end
setenv("OMP_NUM_THREADS", saved);
printf("best of %d rounds, %d cores; targets on 8 threads: S / floor <= 0.75, P / floor <= 1.5, CPU <= 1.15\n", ...
       rounds, nproc());
for c = 1:n
  printf("\n%s(%s, %d, p): floor of S %.1f ms, of P's column %.1f ms\n", cases{c, 4}, cases{c, 1}, cases{c, 3}, ...
         1000 * floors(c, 2), 1000 * floors(c, 1));
  printf("  %-11s %8s %8s %9s %9s %9s %9s %7s %7s %9s %6s\n", "run", "S", "P part", "S / floor", "P / floor", ...
         "CPU S", "CPU S, P", "ratio", "S, P", "in rounds", "own 1");
  for i = 1:v
    s = wall(c, 1, i);
    part = wall(c, 2, i) - s;
    inRounds = median(squeeze(cpuRounds(c, 2, i, :) ./ cpuRounds(c, 2, 1, :)));
    own = find(strcmp(runs(:, 2), runs{i, 2}) & cell2mat(runs(:, 3)) == 1, 1);
    ownRatio = NaN;
    if !isempty(own)
      ownRatio = cpu(c, 2, i) / cpu(c, 2, own);
    end
    printf("  %-11s %6.1fms %6.1fms %8.2fx %8.2fx %7.1fms %7.1fms %6.2fx %6.2fx %8.2fx %5.2fx\n", runs{i, 1}, ...
           1000 * s, 1000 * part, s / floors(c, 2), part / floors(c, 1), 1000 * cpu(c, 1, i), ...
           1000 * cpu(c, 2, i), cpu(c, 1, i) / cpu(c, 1, 1), cpu(c, 2, i) / cpu(c, 2, 1), inRounds, ownRatio);
  end
end
