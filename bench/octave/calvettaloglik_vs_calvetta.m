% CalvettaLogLik beside Calvetta, and beside what a user would write without
% it ([~, P] = Calvetta(...); sum(log(P))), on 2e5 and 1e7 items of a full
% grid, shuffled and sorted by location, and on the same grid shuffled
% with its cells 5 apart, which the sort serves: medians of interleaved runs.
runs = 5;
params = [0.45 0.8];
printf("%10s %10s %12s %14s %14s %8s\n", "n", "order", "Calvetta", "sum(log(P))", "CalvettaLogLik", "ratio");
for n = [2e5 1e7]
  rand("seed", n);
  col = randi(7, n, 1);
  for order = {"shuffled", "sorted", "sparse"}
    loc = (1:n)';
    if strcmp(order{1}, "sparse")
      loc = 5 * loc;
    end
    if !strcmp(order{1}, "sorted")
      loc = loc(randperm(n));
    end
    t = zeros(runs, 3);
    for r = 1:runs
      tic; L = Calvetta(params, loc, col); t(r, 1) = toc;
      tic; [~, P] = Calvetta(params, loc, col); s = sum(log(P)); t(r, 2) = toc; clear P;
      tic; [ll, g, H] = CalvettaLogLik(params, loc, col); t(r, 3) = toc;
    end
    m = median(t);
    printf("%10d %10s %11.3fs %13.3fs %13.3fs %7.2fx\n", n, order{1}, m, m(3) / m(1));
  end
end
