% Fit a segmented image's field model, check the fit, and draw a field from it.
%
% A 256 x 256 image of three colours of unequal shares is drawn by Gibbs
% sampling at known weights (CalvettaSample with the image's width, three
% colours and colour terms). CalvettaFit then fits the two weights and the
% colours' terms with three kinds of standard error: naive (from the
% Hessian), the block sandwich (robust to the items' dependence) and a
% parametric bootstrap, which also checks the fit by Monte Carlo p-values
% for statistics the model does not fit. Last, a field simulated from the
% fit is drawn beside the image: if the model fits, they look alike.
%
% CalvettaImage turns the image into items row by row and back, so that no
% reshape by hand can transpose it. Run it as a script once the modules are
% on the path (in Octave: pkg load tessaly). Set figureFile to a PNG file name
% first to write the figure there, or drawFigure = false to draw none.

R = 256;  w = 256;  q = 3;
truth = [0.55 0.65 -0.6 -1.3];              % betaV, betaH, alpha_2, alpha_3
model = {'Width', w, 'ColorCount', q, 'ColorTerms', true};

% The synthetic image: 300 sweeps from a start the sweeps forget.
start = mod((1:R)' * 7919 + (1:w) * 104729, q) + 1;
[locations, colors, width] = CalvettaImage(start);
colors = CalvettaSample(truth, locations, colors, 300, 1, model{:});
image = CalvettaImage(locations, colors, width, R);

% The fit, with the sandwich and a bootstrap of 100 fields.
[params, se, info] = CalvettaFit(locations, colors, model{:}, 'Sandwich', true, 'Bootstrap', 100, 'Seed', 2);
names = {'betaV', 'betaH', 'alpha_2', 'alpha_3'};
fprintf('%-9s %9s %9s %9s %9s %9s\n', '', 'truth', 'estimate', 'naive se', 'sandwich', 'bootstrap');
for k = 1:numel(params)
  fprintf('%-9s %9.4f %9.4f %9.4f %9.4f %9.4f\n', names{k}, truth(k), params(k), info.naiveSE(k), ...
          info.sandwichSE(k), se(k));
end
fprintf('sandwich over %d stripes of rows; %d Newton steps\n', info.blocks, info.iterations);
p = info.pValues;
fprintf('Monte Carlo p-values: diagonal %.3f, lag 2 %.3f, vertical pairs %.3f, horizontal pairs %.3f\n', ...
        p.diagonal, p.lag2, p.verticalPairs, p.horizontalPairs);

% A field simulated from the fit, on the same pixels.
simulated = CalvettaImage(locations, CalvettaSample(params, locations, colors, 300, 3, model{:}), width, R);

if ~exist('drawFigure', 'var'), drawFigure = true; end
if ~exist('figureFile', 'var'), figureFile = ''; end
shown = {'on', 'off'};
if drawFigure
  figure('visible', shown{1 + ~isempty(figureFile)}, 'position', [100 100 900 460]);
  colormap([0.15 0.3 0.6; 0.9 0.7 0.2; 0.75 0.2 0.2]);
  subplot(1, 2, 1);
  imagesc(image, [1 q]);  axis image off;
  title(sprintf('image: truth [%.2f %.2f %.2f %.2f]', truth));
  subplot(1, 2, 2);
  imagesc(simulated, [1 q]);  axis image off;
  title(sprintf('simulated from the fit [%.2f %.2f %.2f %.2f]', params));
  if ~isempty(figureFile), print(gcf, figureFile, '-dpng', '-r100'); close(gcf); end
end

%!test  # the estimate within 4 se of the truth; the errors and checks reported; the figure drawn where gnuplot is
%! drawFigure = ! isempty (file_in_path (getenv ("PATH"), "gnuplot"));
%! figureFile = [tempname() ".png"];
%! unwind_protect
%!   warning ("off", "Octave:gnuplot-graphics", "local");
%!   script = fullfile (fileparts (which ("tessaly")), "examples", "image_field.m");
%!   printed = evalc ("run (script)");
%!   if (drawFigure)
%!     found = dir (figureFile);
%!     assert (found.bytes > 1000);
%!   endif
%!   assert (info.converged);
%!   assert (all (abs (params - truth) < 4 * se));
%!   assert (all (info.sandwichSE > info.naiveSE));
%!   assert (all (isfinite ([p.diagonal p.lag2 p.verticalPairs p.horizontalPairs])));
%!   assert (size (simulated), [R w]);
%!   assert (! isempty (strfind (printed, "Monte Carlo p-values")));
%! unwind_protect_cleanup
%!   if (exist (figureFile, "file"))
%!     delete (figureFile);
%!   endif
%! end_unwind_protect
