% Calvetta on a million and ten million items, on the benchmark's grids (95%
% of the items alone on their cell, the rest in piles of 12), shuffled and
% sorted by location, beside the host's floor for P (FillFloor: create and
% fill an n-by-1 double), medians of interleaved runs.
runs = 3;
printf("%10s %10s %12s %12s %10s\n", "n", "order", "Calvetta", "floor", "growth");
last = struct("shuffled", NaN, "sorted", NaN);
for n = [1e6 1e7]
  rand("seed", n);
  single = n - floor(n / 20);
  piles = repmat(randi(single, ceil((n - single) / 12), 1)', 12, 1)(:);
  loc = [(1:single)'; piles(1:n - single)];
  col = randi(7, n, 1);
  for order = {"shuffled", "sorted"}
    if strcmp(order{1}, "shuffled")
      loc = loc(randperm(n));
    else
      loc = sort(loc);
    end
    t = zeros(runs, 2);
    for r = 1:runs
      tic; [L, P] = Calvetta([0.4 -0.3], loc, col); t(r, 1) = toc; clear P;
      tic; f = FillFloor(n, 1, 0); t(r, 2) = toc; clear f;
    end
    m = median(t);
    printf("%10d %10s %11.3fs %11.3fs %9.1fx\n", n, order{1}, m(1), m(2), m(1) / last.(order{1}));
    last.(order{1}) = m(1);
  end
end
