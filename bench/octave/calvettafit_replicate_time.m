% The time of one bootstrap replicate of CalvettaFit at 10^6 items (its
% BurnIn steps, each a cluster update and a sweep, then the count and the
% fit), on the threads the host allows (OMP_NUM_THREADS): the difference of
% a fit with Bootstrap 4 and one without, over 4, best of 3. The field is 50
% exact strips of 5000 rows end to end (gen_strip_fields.py, as in
% calvettafit_coverage.m) where the shared tools are found, else a field
% CalvettaSample draws.
root = fileparts(fileparts(fileparts(mfilename('fullpath'))));
tools = getenv('STRIP_TOOLS');
if isempty(tools)
  tools = fullfile(root, '..', 'shared', 'tools');
end
generator = fullfile(tools, 'gen_strip_fields.py');
n = 1e6; strips = 50; stripRows = n / 4 / strips; B = 4;
locations = (1:n)';
threads = getenv('OMP_NUM_THREADS');
printf('CalvettaFit: one bootstrap replicate at %d items, OMP_NUM_THREADS=%s, best of 3\n', n, threads);
for truth = {[2 2], [0.45 0.8]}
  truth = truth{1};
  if exist(generator, 'file')
    file = tempname();
    system(sprintf('OMP_NUM_THREADS=4 OPENBLAS_NUM_THREADS=4 "%s" %g %g %d %d 1 "%s"', ...
                   generator, truth, stripRows, strips, file));
    f = fopen(file, 'r'); colors = fread(f, n, 'uint8=>double'); fclose(f); delete(file);
    drawn = 'exact strips';
  else
    colors = CalvettaSample(truth, locations, mod(locations * 7919, 7) + 1, 200, 1);
    drawn = sprintf('CalvettaSample (%s missing)', generator);
  end
  best = [Inf Inf];
  for round = 1:3
    tic; CalvettaFit(locations, colors); best(1) = min(best(1), toc);
    tic; [p, se] = CalvettaFit(locations, colors, 'Bootstrap', B); best(2) = min(best(2), toc);
  end
  printf('  (%4.2f, %4.2f), %s: fit %.3f s, fit with B = %d %.3f s: %.3f s a replicate (se %.4f, %.4f)\n', ...
         truth, drawn, best(1), B, best(2), (best(2) - best(1)) / B, se);
end
