% The likeliest subsets of size K, and how much of the probability they hold.
%
% Fifteen items occur independently, item j with chance p(j). Given that
% exactly K = 5 of them occur, which 5-sets are the likeliest, and how few
% of the 3003 of them hold most of the probability? Orrimund gives every
% 5-set (S) and its probability (P); sorting P answers both.
%
% Run it as a script once the modules are on the path (in Octave: pkg load
% tessaly). Set figureFile to a PNG file name first to write the figure
% there instead of showing it, or drawFigure = false to draw none.

p = [0.92 0.85 0.80 0.71 0.64 0.55 0.47 0.40 0.33 0.25 0.18 0.12 0.07 0.05 0.02]';
K = 5;
[S, P] = Orrimund(1:numel(p), K, p);
[P, order] = sort(P, 'descend');
S = S(order, :);
held = cumsum(P);

fprintf('The five likeliest %d-subsets of %d items:\n', K, numel(p));
for i = 1:5
  fprintf('  %s   P = %.4f   cumulative %.4f\n', sprintf('%3d', S(i, :)), P(i), held(i));
end
for share = [0.5 0.9 0.99]
  n = find(held >= share, 1);
  fprintf('%5d of the %d subsets (%.1f%%) hold %g%% of the probability\n', ...
          n, numel(P), 100 * n / numel(P), 100 * share);
end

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
  figure('visible', visible, 'position', [100 100 900 360]);
  subplot(1, 2, 1);
  semilogy(1:numel(P), P, 'b-', 'linewidth', 1.5);
  xlim([1 numel(P)]);
  xlabel('subsets, likeliest first');
  ylabel('P');
  title(sprintf('P of all %d subsets of size %d', numel(P), K));
  grid on;
  subplot(1, 2, 2);
  semilogx(1:numel(P), held, 'r-', 'linewidth', 1.5);
  hold on;
  n90 = find(held >= 0.9, 1);
  semilogx([n90 n90], [0 0.9], 'k--', [1 n90], [0.9 0.9], 'k--');
  text(n90 * 1.2, 0.84, sprintf('%d subsets hold 90%%', n90));
  xlabel('subsets, likeliest first (log scale)');
  ylabel('cumulative sum of P');
  title('How much of the probability they hold');
  axis([1 numel(P) 0 1]);
  grid on;
  if ~isempty(figureFile)
    print(gcf, figureFile, '-dpng', '-r100');
    close(gcf);
  end
end

%!test  # P is the definition's, sorted; the figure is drawn where gnuplot is
%! drawFigure = ! isempty (file_in_path (getenv ("PATH"), "gnuplot"));
%! figureFile = [tempname() ".png"];
%! unwind_protect
%!   warning ("off", "Octave:gnuplot-graphics", "local");
%!   script = fullfile (fileparts (which ("tessaly")), "examples", "likely_subsets.m");
%!   printed = evalc ("run (script)");
%!   if (drawFigure)
%!     info = dir (figureFile);
%!     assert (info.bytes > 1000);
%!   endif
%!   rows = nchoosek (1:15, 5);
%!   e = ones (size (rows, 1), 1);
%!   for j = 1:15
%!     held = any (rows == j, 2);
%!     e .*= held * p(j) + ! held * (1 - p(j));
%!   endfor
%!   want = sort (e / sum (e), "descend");
%!   assert (P, want, 1e-15);
%!   n90 = find (cumsum (want) >= 0.9, 1);
%!   assert (strfind (printed, sprintf ("%d of the 3003 subsets", n90)) > 0);
%! unwind_protect_cleanup
%!   if (exist (figureFile, "file"))
%!     delete (figureFile);
%!   endif
%! end_unwind_protect
