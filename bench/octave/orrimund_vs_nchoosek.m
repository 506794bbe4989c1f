% Orrimund beside nchoosek and beside the host's floor (FillFloor: create and
% fill an array of the same size and class), medians of interleaved runs.
cases = {1:100, 4; int32(1:1100), 3; uint8(1:26), 13};
runs = 5;
warning("off", "Korvel:Tessaly:LargeOutput");  % int32(1:1100), 3 is past the warning size
printf("%-14s %4s %12s %10s %10s %10s %9s %9s\n", "X", "K", "rows", "Orrimund", "nchoosek", ...
       "floor", "vs floor", "vs nck");
for i = 1:rows(cases)
  [x, k] = cases{i, :};
  c = nchoosek(numel(x), k);
  t = zeros(runs, 3);
  for r = 1:runs
    tic; s = Orrimund(x, k, []); t(r, 1) = toc; clear s;
    tic; s = FillFloor(c, k, x); t(r, 3) = toc; clear s;
    if r <= 2   % nchoosek is slow on the big case; two runs tell its scale
      tic; s = nchoosek(x, k); t(r, 2) = toc; clear s;
    end
  end
  m = [median(t(:, 1)), median(t(1:2, 2)), median(t(:, 3))];
  printf("%-14s %4d %12d %9.3fs %9.3fs %9.3fs %8.2fx %8.1fx\n", sprintf("%s(1:%d)", class(x), numel(x)), ...
         k, c, m(1), m(2), m(3), m(1) / m(3), m(2) / m(1));
end
