% Simulate a colour field, fit its two weights, and see how sure the fit is.
%
% A field of 8000 items on the grid four cells wide is drawn by Gibbs
% sampling (CalvettaSample) at known weights; CalvettaFit finds the weights
% that maximise the log pseudo-likelihood, with standard errors from a
% parametric bootstrap; the log pseudo-likelihood surface is then drawn
% around the estimate, with the truth, the naive interval and the
% bootstrap's percentile interval on it.
%
% Run it as a script once the modules are on the path (in Octave: pkg load
% tessaly). Set figureFile to a PNG file name first to write the figure
% there instead of showing it, or drawFigure = false to draw none.

truth = [0.45 0.80];
n = 8000;
locations = (1:n)';
start = mod(locations * 7919, 7) + 1;          % any colours: the sweeps forget them
colors = CalvettaSample(truth, locations, start, 300, 1);
[params, se, info] = CalvettaFit(locations, colors, 'Bootstrap', 50, 'Seed', 2);

fprintf('truth          betaV = %.4f   betaH = %.4f\n', truth);
fprintf('estimate       betaV = %.4f   betaH = %.4f   (%d Newton steps)\n', params, info.iterations);
fprintf('naive se             %.4f           %.4f\n', info.naiveSE);
fprintf('bootstrap se         %.4f           %.4f   (B = %d)\n', se, size(info.replicates, 1));
fprintf('95%% percentile interval: betaV [%.4f, %.4f], betaH [%.4f, %.4f]\n', info.interval);

% The surface: ll minus its maximum on a grid of +-4 bootstrap se.
steps = 41;
bv = params(1) + linspace(-4, 4, steps) * se(1);
bh = params(2) + linspace(-4, 4, steps) * se(2);
surface = zeros(steps);
for i = 1:steps
  for j = 1:steps
    surface(j, i) = CalvettaLogLik([bv(i) bh(j)], locations, colors);
  end
end
surface = surface - info.ll;

if ~exist('drawFigure', 'var'), drawFigure = true; end
if ~exist('figureFile', 'var'), figureFile = ''; end
shown = {'on', 'off'};
if drawFigure
  figure('visible', shown{1 + ~isempty(figureFile)}, 'position', [100 100 640 520]);
  % Contours where ll is 0.5 k^2 below its maximum, k = 1..8.
  contour(bv, bh, surface, -0.5 * (8:-1:1) .^ 2, 'linewidth', 1);
  hold on;
  h = plot(info.replicates(:, 1), info.replicates(:, 2), '.', 'color', [0.6 0.6 0.6]);
  lo = info.interval(1, :);  hi = info.interval(2, :);
  h(2) = plot([lo(1) hi(1) hi(1) lo(1) lo(1)], [lo(2) lo(2) hi(2) hi(2) lo(2)], 'r-', 'linewidth', 1.5);
  nlo = params - 1.96 * info.naiveSE;  nhi = params + 1.96 * info.naiveSE;
  h(3) = plot([nlo(1) nhi(1) nhi(1) nlo(1) nlo(1)], [nlo(2) nlo(2) nhi(2) nhi(2) nlo(2)], 'b--', 'linewidth', 1);
  h(4) = plot(params(1), params(2), 'r+', 'markersize', 12, 'linewidth', 2);
  h(5) = plot(truth(1), truth(2), 'ko', 'markersize', 8, 'linewidth', 1.5);
  xlabel('betaV (vertical weight)');
  ylabel('betaH (horizontal weight)');
  title(sprintf('%d items: contours of ll where it is k^2/2 below its maximum, k = 1..8', n));
  legend(h, 'bootstrap fits', '95% bootstrap interval', '95% naive interval', 'estimate', 'truth', ...
         'location', 'southoutside', 'orientation', 'horizontal');
  grid on;
  if ~isempty(figureFile), print(gcf, figureFile, '-dpng', '-r100'); close(gcf); end
end

%!test  # the estimate tops the surface; the intervals hold the truth; the figure is drawn where gnuplot is
%! drawFigure = ! isempty (file_in_path (getenv ("PATH"), "gnuplot"));
%! figureFile = [tempname() ".png"];
%! unwind_protect
%!   warning ("off", "Octave:gnuplot-graphics", "local");
%!   script = fullfile (fileparts (which ("tessaly")), "examples", "fitted_weights.m");
%!   printed = evalc ("run (script)");
%!   if (drawFigure)
%!     found = dir (figureFile);
%!     assert (found.bytes > 1000);
%!   endif
%!   assert (info.converged && info.failed == 0);
%!   assert (max (surface(:)) <= 1e-9 * abs (info.ll));
%!   assert (all (info.interval(1, :) < truth & truth < info.interval(2, :)));
%!   assert (all (se > info.naiveSE));
%!   assert (! isempty (strfind (printed, "percentile interval")));
%! unwind_protect_cleanup
%!   if (exist (figureFile, "file"))
%!     delete (figureFile);
%!   endif
%! end_unwind_protect
