% How often CalvettaFit's 95% bootstrap intervals cover the weights a field
% was drawn at, on fields drawn exactly: a strip of 5000 full rows (2e4
% items) at (2, 2), (1.5, 1.5) and (0.45, 0.8), by the transfer matrix of
% the four-wide strip (gen_strip_fields.py in the shared tools: forward
% filtering, backward sampling). Each field is fitted with a bootstrap of
% B = 50 at the default BurnIn; the naive interval, params +- 1.96 naive
% se, is shown beside it, and the mean bootstrap se beside the standard
% deviation of the estimates over 1000 more exact fields.
%
% A count of F fields at 95% has a binomial spread of sqrt(0.95 * 0.05 / F);
% B = 50 quantiles themselves cost about a point of coverage. A coverage
% more than two spreads below 94% is reported, more than three an error.
%
% The tools are looked for in ../shared/tools beside the repository, or in
% $STRIP_TOOLS; without them the script says so and measures nothing.
% $COVERAGE_FIELDS and $COVERAGE_WEIGHTS ('5 -1; 2 2') change the fields a
% setting and the settings.
root = fileparts(fileparts(fileparts(mfilename('fullpath'))));
tools = getenv('STRIP_TOOLS');
if isempty(tools)
  tools = fullfile(root, '..', 'shared', 'tools');
end
generator = fullfile(tools, 'gen_strip_fields.py');
if ~exist(generator, 'file')
  printf('calvettafit_coverage: %s is missing (set STRIP_TOOLS to its folder): no coverage measured.\n', generator);
  return;
end

settings = str2num(getenv('COVERAGE_WEIGHTS'));  % rows of (betaV, betaH), as '2 2; 1 -0.5'
if isempty(settings), settings = [2 2; 1.5 1.5; 0.45 0.8]; end
stripRows = 5000; n = 4 * stripRows; B = 50;
fields = str2double(getenv('COVERAGE_FIELDS'));
if isnan(fields), fields = 200; end
spreadFields = 1000;
locations = (1:n)';
scratch = tempname();

% F exact fields of the strip as the columns of an n x F matrix.
function colors = exactFields(generator, bv, bh, stripRows, count, seed, file)
  command = sprintf('OMP_NUM_THREADS=4 OPENBLAS_NUM_THREADS=4 "%s" %.17g %.17g %d %d %d "%s"', ...
                    generator, bv, bh, stripRows, count, seed, file);
  [status, text] = system(command);
  if status ~= 0
    error('calvettafit_coverage: %s failed: %s', command, text);
  end
  f = fopen(file, 'r');
  colors = fread(f, [4 * stripRows, count], 'uint8=>double');
  fclose(f);
  delete(file);
end

printf('CalvettaFit: coverage of 95%% intervals over exact fields of %d items (5000 rows), B = %d, BurnIn default\n', n, B);
printf('%-12s %-10s %-18s %-18s %-22s %-22s %s\n', 'weights', 'fields', 'bootstrap betaV', 'bootstrap betaH', ...
       'naive betaV, betaH', 'mean se (bootstrap)', 'SD of estimates (1000 fields)');
started = tic;
worst = 0;
for k = 1:rows(settings)
  truth = settings(k, :);
  % The spread of the estimates themselves.
  spread = exactFields(generator, truth(1), truth(2), stripRows, spreadFields, 7000 + k, scratch);
  estimates = zeros(spreadFields, 2);
  for f = 1:spreadFields
    estimates(f, :) = CalvettaFit(locations, spread(:, f), truth);
  end
  clear spread;
  sd = std(estimates);
  % The intervals.
  drawn = exactFields(generator, truth(1), truth(2), stripRows, fields, 9000 + k, scratch);
  covered = zeros(2, 2);  % [bootstrap; naive] x weight
  se = zeros(fields, 2);
  failed = 0;
  for f = 1:fields
    [params, s, info] = CalvettaFit(locations, drawn(:, f), 'Bootstrap', B, 'Seed', f);
    failed += info.failed;
    se(f, :) = s;
    covered(1, :) += info.interval(1, :) <= truth & truth <= info.interval(2, :);
    covered(2, :) += abs(params - truth) <= 1.96 * info.naiveSE;
  end
  percent = 100 * covered / fields;
  binomial = 100 * sqrt(0.95 * 0.05 / fields);
  printf('(%4.2f, %4.2f) %-10d %3d (%5.1f%%)       %3d (%5.1f%%)       %5.1f%%, %5.1f%%         %.4f, %.4f         %.4f, %.4f\n', ...
         truth, fields, covered(1, 1), percent(1, 1), covered(1, 2), percent(1, 2), percent(2, :), mean(se), sd);
  for w = 1:2
    short = (94 - percent(1, w)) / binomial;
    worst = max(worst, short);
    if short > 2
      printf('  %s at (%g, %g): %.1f%% is %.1f binomial spreads below 94%%\n', ...
             {'betaV', 'betaH'}{w}, truth, percent(1, w), short);
    end
  end
  if failed > 0
    printf('  %d of %d bootstrap fits failed\n', failed, fields * B);
  end
end
printf('Acceptance: 94%% less two binomial spreads (%.1f points at %d fields); %.0f s in all\n', ...
       2 * 100 * sqrt(0.95 * 0.05 / fields), fields, toc(started));
if worst > 3
  error('calvettafit_coverage: a coverage more than three binomial spreads below 94%%');
end
