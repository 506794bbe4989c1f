% How often CalvettaFit's 95% intervals cover the weights a field was drawn
% at: 50 fields of 2e4 items drawn by CalvettaSample at (0.45, 0.80) from
% random colours (500 sweeps each), each fitted with a parametric bootstrap
% of B = 50 (its default burn-in of 200 sweeps). The naive interval,
% params +- 1.96 naive se, is shown beside the bootstrap's percentile one.
fields = 50; n = 2e4; B = 50; truth = [0.45 0.80];
locations = (1:n)';
covered = zeros(2, 2);  % [percentile; naive] x weight
failed = 0;
started = tic;
for f = 1:fields
  colors = CalvettaSample(truth, locations, mod((1:n)' * 7919 + f, 7) + 1, 500, f);
  [params, se, info] = CalvettaFit(locations, colors, 'Bootstrap', B, 'Seed', 1000 + f);
  failed += info.failed;
  covered(1, :) += info.interval(1, :) <= truth & truth <= info.interval(2, :);
  covered(2, :) += abs(params - truth) <= 1.96 * info.naiveSE;
end
printf("CalvettaFit coverage of the truth (%g, %g) by 95%% intervals, %d fields of %d items, B = %d:\n", ...
       truth, fields, n, B);
printf("  %-34s betaV %3d of %d (%4.0f%%)   betaH %3d of %d (%4.0f%%)\n", ...
       "bootstrap percentile interval", covered(1, 1), fields, 100 * covered(1, 1) / fields, ...
       covered(1, 2), fields, 100 * covered(1, 2) / fields);
printf("  %-34s betaV %3d of %d (%4.0f%%)   betaH %3d of %d (%4.0f%%)\n", ...
       "naive interval (+-1.96 naive se)", covered(2, 1), fields, 100 * covered(2, 1) / fields, ...
       covered(2, 2), fields, 100 * covered(2, 2) / fields);
printf("  %d of %d bootstrap fits failed; %.0f s in all\n", failed, fields * B, toc(started));
