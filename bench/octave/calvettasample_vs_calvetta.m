% One sweep of CalvettaSample beside one Calvetta call on the same 2e5
% items of a full grid (shuffled, one item in 50 on a raw row), on 1, 2, 4
% and 8 threads: a sweep is the difference of 21 sweeps and 1 over 20, the
% setup (the sort and the classes) the rest of the one-sweep call. Best of
% interleaved runs.
runs = 5;
params = [0.45 0.8];
n = 2e5;
rand("seed", 1);
loc = (1:n)' + 0.4 * (mod((1:n)', 50) == 0);
loc = loc(randperm(n));
col = randi(7, n, 1);
old = getenv("OMP_NUM_THREADS");
printf("%8s %12s %10s %10s %15s %15s\n", "threads", "Calvetta", "sweep", "setup", "sweep/Calvetta", "sweep speed-up");
for threads = [1 2 4 8]
  setenv("OMP_NUM_THREADS", num2str(threads));
  t = inf(1, 3);
  for r = 1:runs
    tic; L = Calvetta(params, loc, col); t(1) = min(t(1), toc);
    tic; c = CalvettaSample(params, loc, col, 1, r); t(2) = min(t(2), toc);
    tic; c = CalvettaSample(params, loc, col, 21, r); t(3) = min(t(3), toc);
  end
  sweep = (t(3) - t(2)) / 20;
  if threads == 1
    one = sweep;
  end
  printf("%8d %11.2fms %9.2fms %9.2fms %14.2fx %14.2fx\n", threads, 1e3 * t(1), 1e3 * sweep, 1e3 * (t(2) - sweep), sweep / t(1), one / sweep);
end
setenv("OMP_NUM_THREADS", old);
