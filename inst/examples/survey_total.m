% A sample proportional to size, the total it estimates, and how far to trust it.
%
% A population of 2000 units with known sizes x (last year's figures, say)
% and an unknown value y of each, roughly proportional to its size. A
% sample of 200 is drawn with probability proportional to size, from the
% maximum-entropy design with those inclusion probabilities; its
% Horvitz-Thompson estimate of the total of y comes with a standard error
% and a 95% interval. Drawing 10^4 such samples shows the estimate's
% sampling distribution beside the normal law its standard error predicts:
% the estimates centre on the truth and their spread is the design's exact
% standard error, while the intervals cover the truth a little less often
% than 95%, as the distribution leans right (small units, drawn rarely,
% weigh much when they are).
%
% Run it as a script once the modules are on the path (in Octave: pkg load
% tessaly). Set figureFile to a PNG file name first to write the figure
% there instead of showing it, or drawFigure = false to draw none.

N = 2000;  n = 200;  replicates = 1e4;
rand('state', 1);  randn('state', 1);
x = exp(randn(N, 1));                            % sizes, a long right tail
y = 3 * x .* (1 + 0.25 * randn(N, 1)) + 2;       % the values, known only in the sample
truth = sum(y);

pik = OrrimundTargets(x, n);                     % inclusion probabilities, the largest at 1
p = OrrimundWorking(pik, n);                     % the design with exactly these
fprintf('%d units, a sample of %d: %d certainty units, the others at pik %.4f to %.3f\n', ...
        N, n, nnz(pik == 1), min(pik), max(pik(pik < 1)));

units = OrrimundSample(p, n, 1, 1);              % one sample
[total, se] = OrrimundEstimate(p, n, units, y, 'Given', 'working');
fprintf('one sample: total %.0f, se %.0f, 95%% interval [%.0f, %.0f]; the truth %.0f\n', ...
        total, se, total - 1.96 * se, total + 1.96 * se, truth);

% The design's exact standard error, from every pi_ij of the population.
[piAll, pikl] = OrrimundInclusion(p, n);
u = y ./ piAll;
exactSE = sqrt(sum(sum((piAll * piAll' - pikl) .* (u - u') .^ 2)) / 2);

R = OrrimundSample(p, n, replicates, 2);         % replicate samples
[T, S] = OrrimundEstimate(p, n, R, y, 'Given', 'working');
covered = mean(abs(T - truth) <= 1.96 * S);
fprintf('%d replicates: mean total %.0f (truth %.0f, Monte Carlo se %.0f)\n', ...
        replicates, mean(T), truth, std(T) / sqrt(replicates));
fprintf('  sd of the totals %.0f, exact se %.0f, root mean se^2 %.0f; intervals covering the truth %.1f%%\n', ...
        std(T), exactSE, sqrt(mean(S .^ 2)), 100 * covered);

if ~exist('drawFigure', 'var')
  drawFigure = true;
end
if ~exist('figureFile', 'var')
  figureFile = '';
end
if drawFigure
  visible = 'on';
  if ~isempty(figureFile)
    visible = 'off';
  end
  figure('visible', visible, 'position', [100 100 960 380]);
  subplot(1, 2, 1);
  loglog(x, pik, '.', 'color', [0.55 0.55 0.55], 'markersize', 5);
  hold on;
  loglog(x(units), pik(units), 'r.', 'markersize', 9);
  xlabel('size x');
  ylabel('pik');
  title(sprintf('Targets pik of %d units (red: one sample of %d)', N, n));
  legend('population', 'one sample', 'location', 'southeast');
  grid on;
  subplot(1, 2, 2);
  edges = linspace(min(T), max(T), 61);
  counts = histc(T, edges);
  width = edges(2) - edges(1);
  bar(edges + width / 2, counts / (replicates * width), 1, 'facecolor', [0.75 0.8 0.95], 'edgecolor', 'none');
  hold on;
  xs = linspace(edges(1), edges(end), 400);
  plot(xs, exp(-(xs - truth) .^ 2 / (2 * exactSE ^ 2)) / (exactSE * sqrt(2 * pi)), 'k-', 'linewidth', 1.5);
  top = 1.1 / (exactSE * sqrt(2 * pi));
  plot([truth truth], [0 top], 'k--');
  plot([total total], [0 0.25 * top], 'r-', [total - 1.96 * se, total + 1.96 * se], [0.2 0.2] * top, 'r-', 'linewidth', 2);
  xlabel('estimated total');
  ylabel('density');
  title(sprintf('%d replicate totals and the normal law of the se', replicates));
  legend('replicates', 'normal law: the truth, exact se', 'the truth', 'one sample, its 95% interval', 'location', 'northeast');
  if ~isempty(figureFile)
    print(gcf, figureFile, '-dpng', '-r100');
    close(gcf);
  end
end

%!test  # the numbers printed are the definitions', and the replicates centre on the truth
%! drawFigure = ! isempty (file_in_path (getenv ("PATH"), "gnuplot"));
%! figureFile = [tempname() ".png"];
%! unwind_protect
%!   warning ("off", "Octave:gnuplot-graphics", "local");
%!   script = fullfile (fileparts (which ("tessaly")), "examples", "survey_total.m");
%!   printed = evalc ("run (script)");
%!   if (drawFigure)
%!     info = dir (figureFile);
%!     assert (info.bytes > 1000);
%!   endif
%!   assert (sum (pik), n, 1e-10);
%!   assert (total, sum (y(units) ./ pik(units)), -1e-12);
%!   assert (abs (mean (T) - truth) < 3 * std (T) / sqrt (replicates));
%!   assert (std (T) / exactSE, 1, 0.05);
%!   assert (covered > 0.92 && covered < 0.97);
%!   assert (strfind (printed, sprintf ("intervals covering the truth %.1f%%", 100 * covered)) > 0);
%! unwind_protect_cleanup
%!   if (exist (figureFile, "file"))
%!     delete (figureFile);
%!   endif
%! end_unwind_protect
