% The field functions for any width beside a default Calvetta call, in one
% run, medians of 5 interleaved rounds: 10^7 items on a grid 512 wide,
% 3 colours of unequal shares, colour terms on, against Calvetta on the same
% number of items (cells 1..n of its 4-wide grid, 7 colours). Printed: each
% median, and its ratio to Calvetta's or to CalvettaLogLik's; the floor
% (FillFloor, where built: create and fill an n x 1 double) beside them.
% Targets: the fit within 3 s; CalvettaLogLik within 1.5 and one sweep
% within 2 Calvetta calls; the sandwich within 2 CalvettaLogLik calls; a
% bootstrap replicate at 10^6 items within 0.5 s. Run it with
% OMP_NUM_THREADS=8 for the figures at 8 threads.
n = 1e7;  w = 512;  q = 3;  rounds = 5;
theta = [0.4 0.5 -0.5 -1.2];
model = {'Width', w, 'ColorCount', q, 'ColorTerms', true};
locations = (1:n)';
shares = cumsum([0.6 0.3 0.1]);
u = mod((1:n)' * 0.6180339887, 1);
start = 1 + (u > shares(1)) + (u > shares(2));
colors = CalvettaSample(theta, locations, start, 50, 1, model{:});
seven = mod((1:n)' * 7919, 7) + 1;
m = 1e6;
small = CalvettaSample(theta, locations(1:m), colors(1:m), 20, 2, model{:});

runs = {
  'Calvetta (4 wide, 7 colours)',                @() Calvetta([0.45 0.8], locations, seven)
  'CalvettaLogLik (512 wide, 3 colours, terms)', @() CalvettaLogLik(theta, locations, colors, model{:})
  'CalvettaSample, 1 sweep',                     @() CalvettaSample(theta, locations, colors, 1, 3, model{:})
  'CalvettaSample, 11 sweeps',                   @() CalvettaSample(theta, locations, colors, 11, 3, model{:})
  'CalvettaFit',                                 @() CalvettaFit(locations, colors, model{:})
  'CalvettaFit, Sandwich',                       @() CalvettaFit(locations, colors, model{:}, 'Sandwich', true)
  'CalvettaFit at 10^6, Bootstrap 1',            @() CalvettaFit(locations(1:m), small, model{:}, 'Bootstrap', 1)
  'CalvettaFit at 10^6, Bootstrap 6',            @() CalvettaFit(locations(1:m), small, model{:}, 'Bootstrap', 6)
};
if exist('FillFloor', 'file') == 3
  runs(end + 1, :) = {'floor: an n x 1 double made and filled', @() FillFloor(n, 1, 0)};
end
times = zeros(size(runs, 1), rounds);
warning('off', 'all');
for r = 1:rounds
  for k = 1:size(runs, 1)
    started = tic;  runs{k, 2}();  times(k, r) = toc(started);
  end
end
t = median(times, 2);
printf('%d items, %s threads, medians of %d rounds\n', n, getenv('OMP_NUM_THREADS'), rounds);
for k = 1:size(runs, 1)
  printf('  %-46s %8.1f ms  %5.2fx Calvetta\n', runs{k, 1}, 1e3 * t(k), t(k) / t(1));
end
sweep = (t(4) - t(3)) / 10;
printf('  %-46s %8.1f ms  %5.2fx Calvetta   (target 2)\n', 'one sweep: (11 sweeps - 1) / 10', 1e3 * sweep, sweep / t(1));
printf('  %-46s %8.2fx Calvetta              (target 1.5)\n', 'CalvettaLogLik', t(2) / t(1));
printf('  %-46s %8.2f s                     (target 3)\n', 'the fit', t(5));
printf('  %-46s %8.2fx CalvettaLogLik        (target 2)\n', 'the sandwich: Sandwich less the fit', (t(6) - t(5)) / t(2));
printf('  %-46s %8.1f ms                     (target 500)\n', 'a bootstrap replicate at 10^6: (6 - 1) / 5', ...
       1e3 * (t(8) - t(7)) / 5);
