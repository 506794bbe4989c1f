% What cmake --install put in a folder, as a user meets it there: every
% module with its help, the package help with the version. Exits non-zero
% on any failure.
%   octave-cli --no-gui --norc --no-history check_installed.m FOLDER VERSION
args = argv();
[folder, version] = deal(args{1:2});
addpath(folder);
% Contents.m lists the registry's modules.
names = regexp(fileread(fullfile(folder, "Contents.m")), "(?m)^%   (\\w+) +- ", "tokens");
names = setdiff([names{:}], {"tessaly_selftest"});
installed = @(name) strcmp(which(name), fullfile(folder, [name ".mex"])) && exist(fullfile(folder, [name ".m"]), "file");
checks = {
  sprintf("the %d modules of Contents.m, with their help", numel(names)), numel(names) > 1 && all(cellfun(installed, names))
  "help Orrimund", any(strfind(evalc("help Orrimund"), "All K-element subsets"))
  "help Calvetta", any(strfind(evalc("help Calvetta"), "given the colours of its neighbours"))
  "help tessaly shows the version", any(strfind(evalc("help tessaly"), ["Version " version]))
  "Orrimund runs", isequal(Orrimund(1:4, 2, []), nchoosek(1:4, 2))
  "Calvetta runs", isequal(Calvetta([0 0], 1, 1), 1 / 7)
};
for i = 1:rows(checks)
  printf("  %-40s %s\n", checks{i, 1}, merge(checks{i, 2}, "ok", "FAILED"));
end
exit(! all([checks{:, 2}]));
