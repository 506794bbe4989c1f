% The installed package as a user meets it, in a private prefix: install,
% load, help, lookfor, pkg test, and results bit for bit those of the CMake
% build's modules. One line per check; exits non-zero on any failure.
%   octave-cli --no-gui --norc --no-history check_package.m TARBALL PREFIX CMAKE_MEXDIR VERSION
1;

function failed = check(failed, ok, what)
  printf("  %-66s %s\n", what, merge(ok, "ok", "FAILED"));
  failed += !ok;
end

% Outputs of a few calls across classes, the extended scale and the
% rescaled weights.
function r = results()
  rand("seed", 3);
  p = rand(20, 1);
  locations = floor(rand(700, 1) * 300) + 1;
  colors = floor(rand(700, 1) * 7) + 1;
  r = {};
  [r{end+1}, r{end+2}] = Orrimund(1:20, 5, p);
  [r{end+1}, r{end+2}] = Orrimund(int16(1:14), 7, p(1:14));
  [r{end+1}, r{end+2}] = Orrimund(1:3, 2, [0.9; 0.5; 0.2; 0.5 * ones(1200, 1)]);
  r{end+1} = Orrimund("abcdefghij", 3, []);
  [r{end+1}, r{end+2}] = Calvetta([0.3 -0.7], locations, colors);
  [r{end+1}, r{end+2}] = Calvetta([1000 -1000], [2; 6; 10; 7], [3; 3; 3; 3]);
end

function same = sameBits(a, b)
  same = strcmp(class(a), class(b)) && isequal(size(a), size(b)) ...
         && isequal(typecast(a(:), "uint8"), typecast(b(:), "uint8"));
end

args = argv();
[tarball, prefix, cmakeMex, version] = deal(args{1:4});
failed = 0;
pkg("prefix", prefix, prefix);
pkg("local_list", fullfile(prefix, "octave_packages"));
% -local: as root pkg would install globally, into the system list.
tic; pkg("install", "-local", tarball); installSeconds = toc;
pkg("load", "tessaly");
where = which("Orrimund");
failed = check(failed, strncmp(where, prefix, numel(prefix)) && strcmp(where(end-3:end), ".mex"), ...
               "Orrimund is the package's module");
failed = check(failed, any(strfind(evalc("help Orrimund"), "All K-element subsets")), "help Orrimund");
installed = pkg("list", "tessaly"){1}.dir;
failed = check(failed, ! exist(fullfile(installed, "Orrimund.m"), "file") ...
                       && exist(fullfile(fileparts(where), "Orrimund.m"), "file"), ...
               "the help files only beside the modules");
% INDEX, written by the package's build from the registry: its functions are
% the registry's modules, each a module of the package with its help beside.
root = fileparts(fileparts(fileparts(mfilename("fullpath"))));
registry = regexp(fileread(fullfile(root, "MODULES")), "(?m)^module\\s+(\\S+)", "tokens");
registry = sort([registry{:}]);
provided = pkg("describe", "tessaly"){1}.provides;
indexed = sort(horzcat(cellfun(@(group) group.functions, provided, "UniformOutput", false){:}));
besides = @(name) exist(name) == 3 && exist(fullfile(fileparts(which(name)), [name ".m"]), "file") == 2;
failed = check(failed, isequal(indexed, registry) && all(cellfun(besides, registry)), ...
               sprintf("INDEX lists the %d modules, each installed with its help", numel(registry)));
failed = check(failed, exist(fullfile(installed, "examples", "likely_subsets.m"), "file") == 2 ...
                       && exist(fullfile(installed, "examples", "fitted_weights.m"), "file") == 2 ...
                       && exist(fullfile(installed, "examples", "orrimund_slice.m"), "file") == 2 ...
                       && exist(fullfile(installed, "examples", "survey_total.m"), "file") == 2 ...
                       && exist(fullfile(installed, "examples", "field_image.m"), "file") == 2, ...
               "the worked examples are installed");
tic; printed = evalc("ok = tessaly_selftest();"); selftestSeconds = toc;
failed = check(failed, ok && any(regexp(printed, "\\n(\\d+) passed, 0 failed\\n$")), ...
               sprintf("tessaly_selftest passes, in %.2f s", selftestSeconds));
% Each check's line starts with the function it checks.
checked = regexp(printed, "(?m)^  (\\w+):", "tokens");
unchecked = setdiff(registry, [checked{:}]);
failed = check(failed, isempty(unchecked), sprintf("tessaly_selftest checks each of the %d modules", numel(registry)));
if (! isempty(unchecked))
  printf("    it checks none of %s\n", strjoin(unchecked, ", "));
end
failed = check(failed, any(strfind(evalc("help Calvetta"), "given the colours of its neighbours")), "help Calvetta");
failed = check(failed, any(strfind(evalc("help tessaly"), ["Version " version])), ...
               ["help tessaly shows version " version]);
failed = check(failed, any(regexp(evalc("lookfor subsets"), "(^|\n)Orrimund\\s")), "lookfor subsets finds Orrimund");
% The words users search by, and the functions of the package each must
% find. A private install's lookfor reads the doc-cache pkg writes, which
% keeps only the first 77 characters of each first help sentence.
searches = {
  "maximum entropy",     {"OrrimundInclusion", "OrrimundWorking", "OrrimundSample"}
  "conditional Poisson", {"OrrimundInclusion", "OrrimundWorking", "OrrimundSample"}
  "sampling design",     {"OrrimundInclusion", "OrrimundWorking", "OrrimundSample"}
  "Potts",               {"Calvetta", "CalvettaLogLik", "CalvettaSample", "CalvettaFit"}
  "Markov random field", {"Calvetta", "CalvettaLogLik", "CalvettaSample", "CalvettaFit"}
  "pseudo-likelihood",   {"CalvettaLogLik", "CalvettaFit"}
  "combinations",        {"Orrimund", "OrrimundCount", "OrrimundRows"}
};
provided = pkg("describe", "tessaly"){1}.provides;
ours = [horzcat(cellfun(@(group) group.functions, provided, "UniformOutput", false){:}), {"tessaly_selftest"}];
for i = 1:rows(searches)
  found = intersect(lookfor(searches{i, 1}), ours);
  failed = check(failed, isequal(found, sort(searches{i, 2})), ...
                 sprintf("lookfor %s finds %s", searches{i, 1}, strjoin(sort(searches{i, 2}), ", ")));
  if (! isequal(found, sort(searches{i, 2})))
    printf("    it finds %s\n", strjoin(found, ", "));
  end
end
failed = check(failed, any(strfind(evalc("news tessaly"), ["tessaly " version])), "news tessaly");

% pkg test writes its log into the current folder and exits 0 whatever fails.
here = pwd(); cd(prefix);
tic; report = evalc('pkg("test", "tessaly")'); testSeconds = toc;
cd(here);
passes = str2double(regexp(report, "PASS\\s+(\\d+)", "tokens", "once"));
untested = regexp(report, "([1-9]\\d*) \\(of \\d+\\) \\S+ files have no tests", "match", "once");
failed = check(failed, isempty(untested), "every .m file of the package has tests");
fails = str2double(regexp(report, "FAIL\\s+(\\d+)", "tokens", "once"));
failed = check(failed, passes > 0 && fails == 0, sprintf("pkg test tessaly: %d passed, %d failed", passes, fails));
if (! (fails == 0))
  disp(report);
end

fromPackage = results();
pkg("unload", "tessaly");
addpath(cmakeMex);
clear Orrimund Calvetta
where = which("Orrimund");
failed = check(failed, strncmp(where, cmakeMex, numel(cmakeMex)), "Orrimund is the CMake build's module");
fromCMake = results();
same = cellfun(@sameBits, fromPackage, fromCMake);
failed = check(failed, all(same), sprintf("%d results bit for bit those of the CMake build", sum(same)));
printf("  pkg install %.1f s, pkg test %.1f s\n", installSeconds, testSeconds);
exit(failed > 0);
