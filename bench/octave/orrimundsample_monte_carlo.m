% OrrimundSample's inclusion frequencies against OrrimundInclusion where R's
% sampling package fails (N = 5000, n = 500) and at N = 1e5, n = 1e4: the
% working p from a target pik, m draws at a fixed seed, and for each item
% z = (count - m pi) / sqrt(m pi (1 - pi)). For exact draws sum(z^2) / N is
% 1 within a few sqrt(2 / N), and every row holds n distinct items.
printf("%8s %7s %6s %9s %10s %12s %10s\n", "N", "n", "m", "draws", "sum z^2/N", "(.. - 1)/sd", "max |z|");
for c = [5000 500 4000; 1e5 1e4 1000]'
  N = c(1); n = c(2); m = c(3);
  x = (mod((1:N)' * 7919, 1000) + 1) / 1000;
  pik = n * x / sum(x);
  p = OrrimundWorking(pik, n);
  pi = OrrimundInclusion(p, n);
  tic; R = OrrimundSample(p, n, m, 2027); t = toc;
  assert(all(all(diff(R, 1, 2) > 0)) && all(R(:, end) <= N));
  z = (accumarray(R(:), 1, [N 1]) - m * pi) ./ sqrt(m * pi .* (1 - pi));
  s = sum(z .^ 2) / N;
  printf("%8d %7d %6d %8.2fs %10.4f %12.2f %10.2f\n", N, n, m, t, s, (s - 1) / sqrt(2 / N), max(abs(z)));
  if abs(s - 1) > 5 * sqrt(2 / N)
    error("Korvel:Tessaly:BenchCheck", "inclusion frequencies off at N = %d", N);
  end
end
