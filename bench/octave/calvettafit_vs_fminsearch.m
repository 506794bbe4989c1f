% CalvettaFit beside one Calvetta call and beside fminsearch on
% -sum(log(P)) (TolX 1e-9, TolFun 1e-12), on a field of 2e5 items drawn by
% CalvettaSample at (0.45, 0.80); then CalvettaFit and Calvetta on 1e7
% items. Best of interleaved runs. How close each gets to the optimum: its
% distance from a fit to Tolerance 1e-24 (beyond which nothing moves).
params = [0.45 0.80];
runs = 5;
for n = [2e5 1e7]
  locations = (1:n)';
  colors = CalvettaSample(params, locations, mod(locations * 7919, 7) + 1, 50 + 250 * (n < 1e6), 1);
  best = CalvettaFit(locations, colors, [0 0], 'Tolerance', 1e-24);
  t = inf(1, 3);
  for r = 1:runs
    tic; [~, P] = Calvetta(params, locations, colors); t(1) = min(t(1), toc); clear P;
    tic; [fit, se, info] = CalvettaFit(locations, colors); t(2) = min(t(2), toc);
    if n < 1e6 && r <= 2
      objective = @(b) -sum(log(nthargout(2, @Calvetta, b, locations, colors)));
      tic; b = fminsearch(objective, [0 0], optimset('TolX', 1e-9, 'TolFun', 1e-12)); t(3) = min(t(3), toc);
    end
  end
  printf("n = %d: Calvetta %.4f s, CalvettaFit %.4f s (%.2fx Calvetta, %d Newton steps, %d patterns)\n", ...
         n, t(1), t(2), t(2) / t(1), info.iterations, info.patterns);
  printf("  CalvettaFit: params = [%.6f %.6f], off the optimum by %.1e\n", fit, max(abs(fit - best)));
  if n < 1e6
    printf("  fminsearch %.3f s: CalvettaFit takes %.4fx its time; its params off the optimum by %.1e\n", ...
           t(3), t(2) / t(3), max(abs(b - best)));
  end
end
