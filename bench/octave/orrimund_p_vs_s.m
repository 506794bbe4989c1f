% [S, P] = Orrimund(...) beside S = Orrimund(...) on the same X, K and p,
% medians of interleaved runs: what P adds to the call.
cases = {1:100, 4; 1:30, 8; 1:2000, 1999; 1:8000, 7999; int32(1:60), 3};
runs = 7;
rand("seed", 1);
printf("%-14s %5s %6s %10s %10s %10s %8s\n", "X", "K", "d", "rows", "S", "S and P", "ratio");
for i = 1:rows(cases)
  [x, k] = cases{i, :};
  p = rand(numel(x), 1);
  t = zeros(runs, 2);
  for r = 1:runs
    tic; s = Orrimund(x, k, p); t(r, 1) = toc; clear s;
    tic; [s, q] = Orrimund(x, k, p); t(r, 2) = toc; clear s q;
  end
  m = median(t);
  printf("%-14s %5d %6d %10d %9.4fs %9.4fs %7.2fx\n", sprintf("%s(1:%d)", class(x), numel(x)), k, ...
         numel(p), nchoosek(numel(x), k), m(1), m(2), m(2) / m(1));
end
