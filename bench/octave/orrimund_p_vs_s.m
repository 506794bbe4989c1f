% [S, P] = Orrimund(...) beside S = Orrimund(...) on the same X, K and p,
% medians of interleaved runs: what P adds to the call. Beside them the
% host's floor for P (FillFloor: create and fill a column of as many
% doubles), which any P pays on top of S.
cases = {1:100, 4; 1:30, 8; 1:2000, 1999; 1:8000, 7999; 100:-1:1, 4};
runs = 7;
rand("seed", 1);
printf("%-16s %5s %6s %10s %9s %9s %9s %7s\n", "X", "K", "d", "rows", "S", "S and P", "P floor", "ratio");
for i = 1:rows(cases)
  [x, k] = cases{i, :};
  p = rand(numel(x), 1);
  c = nchoosek(numel(x), k);
  t = zeros(runs, 3);
  for r = 1:runs
    tic; s = Orrimund(x, k, p); t(r, 1) = toc; clear s;
    tic; [s, q] = Orrimund(x, k, p); t(r, 2) = toc; clear s q;
    tic; q = FillFloor(c, 1, 1.0); t(r, 3) = toc; clear q;
  end
  m = median(t);
  step = x(2) - x(1);
  name = sprintf("%d:%d", x(1), x(end));
  if step != 1
    name = sprintf("%d:%d:%d", x(1), step, x(end));
  end
  printf("%-16s %5d %6d %10d %8.4fs %8.4fs %8.4fs %6.2fx\n", name, k, numel(p), c, m(1), m(2), m(3), m(2) / m(1));
end
