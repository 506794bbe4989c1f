% Runs the %! blocks of the test files named on the command line; a bare name
% such as Orrimund.m is the help file found on the load path, beside the .mex.
% Exits non-zero on any failure (test() itself never does). Made for runs
% under valgrind, where the caller picks the files.
addpath(fileparts(mfilename("fullpath")));
files = argv();
passed = 0; failed = 0;
for i = 1:numel(files)
  f = files{i};
  if (! exist(f, "file") || isempty(fileparts(f)))
    f = file_in_loadpath(files{i});
  end
  if (isempty(f))
    printf("%s: not found\n", files{i});
    failed += 1;
    continue;
  end
  [n, nmax] = test(f, "quiet", stdout);
  printf("%-60s %d of %d\n", f, n, nmax);
  passed += n; failed += nmax - n;
end
printf("%d passed, %d failed\n", passed, failed);
exit(failed > 0 || passed == 0);
