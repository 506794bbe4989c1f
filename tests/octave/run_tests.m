% Runs every %! block of the integration tests and of the help files beside
% the built modules; exits non-zero on any failure (test() itself never does).
here = fileparts(mfilename("fullpath"));
addpath(here);
files = cellfun(@(f) fullfile(here, f), {dir(fullfile(here, "test_*.m")).name}, "UniformOutput", false);
% The help file beside each built module, and those of the package's other
% functions and examples.
modules = dir(fullfile(fileparts(file_in_loadpath("Orrimund.mex")), "*.mex"));
others = {"tessaly_selftest.m", "Contents.m", fullfile("examples", "likely_subsets.m"), ...
          fullfile("examples", "fitted_weights.m"), fullfile("examples", "orrimund_slice.m"), ...
          fullfile("examples", "survey_total.m"), fullfile("examples", "field_image.m")};
for help_file = [strrep({modules.name}, ".mex", ".m"), others]
  found = file_in_loadpath(help_file{1});
  if !isempty(found), files{end+1} = found; end
end
passed = 0; failed = 0;
for i = 1:numel(files)
  [n, nmax] = test(files{i}, "quiet", stdout);
  printf("%-60s %d of %d\n", files{i}, n, nmax);
  passed += n; failed += nmax - n;
end
printf("%d passed, %d failed\n", passed, failed);
exit(failed > 0 || passed == 0);
