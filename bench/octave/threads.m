% The modules in Octave on 1, 2, 4 and 8 threads (OMP_NUM_THREADS, set
% between calls: each large call reads it), side by side in interleaved
% rounds: S and [S, P] of Orrimund(1:100, 4, p) and (1:30, 8, p), [S, P] of
% (100:-1:1, 4, p), Calvetta on 10^7 items shuffled and sorted. Medians of
% the rounds; the speed-ups are over one thread.
threads = [1 2 4 8];
rounds = 5;
n = 1e7;
rand("seed", n);
single = n - floor(n / 20);
piles = repmat(randi(single, ceil((n - single) / 12), 1)', 12, 1)(:);
loc = [(1:single)'; piles(1:n - single)];
col = randi(7, n, 1);
shuffled = loc(randperm(n));
sorted = sort(loc);
p = 0.05 + 0.9 * mod((0:99)' * 37, 101) / 101;
calls = {"S 1:100, K = 4", @() Orrimund(1:100, 4, p);
         "[S, P] 1:100, K = 4", @() nthargout(1:2, @Orrimund, 1:100, 4, p);
         "S 1:30, K = 8", @() Orrimund(1:30, 8, p);
         "[S, P] 1:30, K = 8", @() nthargout(1:2, @Orrimund, 1:30, 8, p);
         "[S, P] 100:-1:1, K = 4", @() nthargout(1:2, @Orrimund, 100:-1:1, 4, p);
         "Calvetta 1e7 shuffled", @() nthargout(1:2, @Calvetta, [0.4 -0.3], shuffled, col);
         "Calvetta 1e7 sorted", @() nthargout(1:2, @Calvetta, [0.4 -0.3], sorted, col)};
saved = getenv("OMP_NUM_THREADS");
t = zeros(rows(calls), numel(threads), rounds);
for r = 1:rounds
  for c = 1:rows(calls)
    for i = 1:numel(threads)
      setenv("OMP_NUM_THREADS", num2str(threads(i)));
      tic; out = calls{c, 2}(); t(c, i, r) = toc; clear out;
    end
  end
end
setenv("OMP_NUM_THREADS", saved);
printf("%-24s %10s", "call", "1 thread");
printf(" %7dx", threads);
printf("\n");
for c = 1:rows(calls)
  printf("%-24s %9.1fms", calls{c, 1}, 1000 * median(t(c, 1, :)));
  printf(" %7.2fx", median(t(c, 1, :) ./ t(c, :, :), 3));
  printf("\n");
end
