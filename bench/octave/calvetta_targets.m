% Calvetta at 10^7 items, shuffled and sorted by location, on 8 threads
% beside 1 (OMP_NUM_THREADS, set between calls) and beside the host's floor
% for P (FillFloor: create, fill and return an n-by-1 double on one thread),
% all in interleaved rounds; each time is the best of the rounds. Where a
% build of earlier code is on the path as CalvettaBaseline, it runs beside
% them on one thread, and the speed-ups and CPU ratios are over it.
%   / floor: [L, P] = Calvetta(...) over the floor (target on 8 threads: 2).
%   speed-up: the earlier code's time on one thread over this run's, and
%   "own 1" this code's on one thread over this run's.
%   CPU: process CPU time of the call (Octave's cputime), best of the
%   rounds, over the earlier code's on one thread (target 1.15), and "own
%   1" over this code's own on one thread.
% The grids are the benchmarks': 95% of the items alone on their cell, the
% rest in piles of 12, colours 1..7. Set `rounds` (7) first to change it.
if !exist("rounds", "var")
  rounds = 7;
end
n = 1e7;
rand("seed", 1);
single = n - floor(n / 20);
piles = repmat(randi(single, ceil((n - single) / 12), 1)', 12, 1)(:);
cells = [(1:single)'; piles(1:n - single)];
grids = {"shuffled", cells(randperm(n)); "sorted", sort(cells)};
col = randi(7, n, 1);
runs = {"1 thread", "Calvetta", 1; "8 threads", "Calvetta", 8};
if exist("CalvettaBaseline") == 3
  runs = [{"before, 1", "CalvettaBaseline", 1}; runs];
end
saved = getenv("OMP_NUM_THREADS");
g = rows(grids);
v = rows(runs);
wall = inf(g, v);
cpu = inf(g, v);
floors = inf(g, 1);
for r = 1:rounds
  for k = 1:g
    for i = 1:v
      setenv("OMP_NUM_THREADS", num2str(runs{i, 3}));
      c0 = cputime(); t0 = tic;
      [L, P] = feval(runs{i, 2}, [0.4 -0.3], grids{k, 2}, col);
      wall(k, i) = min(wall(k, i), toc(t0));
      cpu(k, i) = min(cpu(k, i), cputime() - c0);
      clear L P;
    end
    t0 = tic; f = FillFloor(n, 1, 0); floors(k) = min(floors(k), toc(t0)); clear f;
  end
end
setenv("OMP_NUM_THREADS", saved);
printf("Calvetta at %d items, best of %d rounds, %d cores\n", n, rounds, nproc());
for k = 1:g
  printf("\n%s: floor of P %.1f ms\n", grids{k, 1}, 1000 * floors(k));
  printf("  %-10s %9s %8s %9s %7s %9s %7s %7s\n", "run", "time", "/ floor", "speed-up", "own 1", "CPU", "ratio", ...
         "own 1");
  for i = 1:v
    own = find(strcmp(runs(:, 2), runs{i, 2}) & cell2mat(runs(:, 3)) == 1, 1);
    printf("  %-10s %7.1fms %7.2fx %8.2fx %6.2fx %7.1fms %6.2fx %6.2fx\n", runs{i, 1}, 1000 * wall(k, i), ...
           wall(k, i) / floors(k), wall(k, 1) / wall(k, i), wall(k, own) / wall(k, i), 1000 * cpu(k, i), ...
           cpu(k, i) / cpu(k, 1), cpu(k, i) / cpu(k, own));
  end
end
