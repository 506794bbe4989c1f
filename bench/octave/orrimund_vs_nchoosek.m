% Orrimund beside nchoosek and beside the host's floor (FillFloor: create and
% fill an array of the same size and class), medians of interleaved runs.
% The last three cases are wide (K = N - 1, N - 2): there nchoosek takes
% seconds to minutes, so it is not timed.
cases = {1:100, 4, 2; int32(1:1100), 3, 2; uint8(1:26), 13, 2;
         1:5001, 5000, 0; int16(1:8000), 7999, 0; 1:300, 298, 0};
runs = 7;
warning("off", "Korvel:Tessaly:LargeOutput");  % int32(1:1100), 3 is past the warning size
printf("%-14s %5s %12s %10s %10s %10s %9s %9s\n", "X", "K", "rows", "Orrimund", "nchoosek", ...
       "floor", "vs floor", "vs nck");
for i = 1:rows(cases)
  [x, k, nckRuns] = cases{i, :};
  c = nchoosek(numel(x), k);
  t = nan(runs, 3);
  for r = 1:runs
    tic; s = Orrimund(x, k, []); t(r, 1) = toc; clear s;
    tic; s = FillFloor(c, k, x); t(r, 3) = toc; clear s;
    if r <= nckRuns   % nchoosek is slow on the big case; two runs tell its scale
      tic; s = nchoosek(x, k); t(r, 2) = toc; clear s;
    end
  end
  m = [median(t(:, 1)), median(t(1:max(nckRuns, 1), 2)), median(t(:, 3))];
  label = sprintf("%s(1:%d)", class(x), numel(x));
  if nckRuns
    printf("%-14s %5d %12d %9.3fs %9.3fs %9.3fs %8.2fx %8.1fx\n", label, k, c, m(1), m(2), m(3), ...
           m(1) / m(3), m(2) / m(1));
  else
    printf("%-14s %5d %12d %9.3fs %10s %9.3fs %8.2fx %9s\n", label, k, c, m(1), "-", m(3), ...
           m(1) / m(3), "-");
  end
end
