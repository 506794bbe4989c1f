% Simulate an image of three colours, fit it, check the fit, and draw it
% beside a field simulated from the fit.
%
% A 256-by-256 image of three colours with unequal shares is drawn by Gibbs
% sampling (CalvettaSample on a grid 256 cells wide, colour terms on).
% CalvettaImage turns it into items numbered row by row; CalvettaFit fits
% betaV, betaH and the two colour terms with naive, block-sandwich and
% bootstrap standard errors, and the bootstrap's fields give Monte Carlo
% p-values of statistics the model does not fit. A field simulated from
% the estimate is drawn beside the image.
%
% Run it as a script once the modules are on the path (in Octave: pkg load
% tessaly). Set figureFile to a PNG file name first to write the figure
% there instead of showing it, or drawFigure = false to draw none; set B
% for more bootstrap fields (20 by default, to stay quick).

if ~exist('B', 'var'), B = 20; end
rows = 256;
width = 256;
truth = [0.35 0.45 -0.4 -0.9];                   % [betaV betaH alpha_2 alpha_3]
options = {'Width', width, 'ColorCount', 3, 'ColorTerms', true};
cells = (1:rows * width)';
start = mod(cells * 7919, 3) + 1;
colors = CalvettaSample(truth, cells, start, 200, 1, options{:});
img = CalvettaImage(cells, colors, width, rows);

% The image in, row by row (img(:) would read it column by column).
[locations, pixels, w] = CalvettaImage(img);
[params, se, info] = CalvettaFit(locations, pixels, 'Width', w, 'ColorCount', 3, 'ColorTerms', true, ...
                                 'Bootstrap', B, 'Seed', 2);
[~, sandwichSE] = CalvettaFit(locations, pixels, options{:}, 'Sandwich', true);

names = {'betaV', 'betaH', 'alpha_2', 'alpha_3'};
fprintf('%-10s %8s %8s %8s %8s %8s\n', '', 'truth', 'estimate', 'naive', 'sandwich', 'bootstrap');
for k = 1:4
  fprintf('%-10s %8.4f %8.4f %8.4f %8.4f %8.4f\n', names{k}, truth(k), params(k), info.naiveSE(k), ...
          sandwichSE(k), se(k));
end
fprintf('colour shares %s\n', mat2str(accumarray(pixels, 1)' / numel(pixels), 3));
p = info.pValues;
fprintf('p-values (B = %d): diagonal %.3f, lag 2 %.3f, vertical pairs %.3f, horizontal pairs %.3f\n', ...
        B, p.diagonal, p.lag2, p.verticalPairs, p.horizontalPairs);

% A field from the fit, for the eye.
simulated = CalvettaImage(cells, CalvettaSample(params, cells, start, 200, 3, options{:}), width, rows);

if ~exist('drawFigure', 'var'), drawFigure = true; end
if ~exist('figureFile', 'var'), figureFile = ''; end
shown = {'on', 'off'};
if drawFigure
  figure('visible', shown{1 + ~isempty(figureFile)}, 'position', [100 100 900 460]);
  palette = [0.15 0.3 0.6; 0.9 0.7 0.2; 0.75 0.2 0.2];
  subplot(1, 2, 1);
  image(img);  colormap(palette);  axis image off;
  title(sprintf('the image (truth [%.2f %.2f %.2f %.2f])', truth));
  subplot(1, 2, 2);
  image(simulated);  colormap(palette);  axis image off;
  title(sprintf('simulated from the fit [%.2f %.2f %.2f %.2f]', params));
  if ~isempty(figureFile), print(gcf, figureFile, '-dpng', '-r80'); close(gcf); end
end

%!test  # the fit holds the truth within 4 se of each kind; the p-values are B + 1 ths; the figure is drawn where gnuplot is
%! B = 20;
%! drawFigure = ! isempty (file_in_path (getenv ("PATH"), "gnuplot"));
%! figureFile = [tempname() ".png"];
%! unwind_protect
%!   warning ("off", "Octave:gnuplot-graphics", "local");
%!   script = fullfile (fileparts (which ("tessaly")), "examples", "field_image.m");
%!   printed = evalc ("run (script)");
%!   if (drawFigure)
%!     found = dir (figureFile);
%!     assert (found.bytes > 1000);
%!   endif
%!   assert (info.converged);
%!   assert (isequal (size (img), [256 256]) && isequal (w, 256));
%!   for errors = {info.naiveSE, sandwichSE, se}
%!     assert (all (abs (params - truth) < 4 * errors{1}));
%!   endfor
%!   values = struct2cell (info.pValues);
%!   for k = 1:numel (values)
%!     v = values{k};
%!     assert (v >= 1 / (B + 1) && v <= 1 && abs (v * (B + 1) - round (v * (B + 1))) < 1e-9);
%!   endfor
%!   assert (! isempty (strfind (printed, "p-values")));
%! unwind_protect_cleanup
%!   if (exist (figureFile, "file"))
%!     delete (figureFile);
%!   endif
%! end_unwind_protect
