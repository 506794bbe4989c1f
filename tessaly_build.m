function tessaly_build(outdir)
%TESSALY_BUILD  Build the tessaly modules from their sources with this host's mex.
%
%   Example
%      tessaly_build()              % then: addpath(fullfile(pwd, 'inst'))
%      tessaly_build(tempname())    % into a folder of its own
%
%   tessaly_build() builds the modules into inst/ beside this file, next to
%   their help files; tessaly_build(OUTDIR) builds them into OUTDIR (made if
%   missing), with their help files, tessaly_selftest and MATLAB's
%   resources/functionSignatures.json. Either way Contents.m and tessaly.m
%   go there too, so that help tessaly (and ver in MATLAB) show the version.
%   Add the folder to the path to use the modules, then run
%   tessaly_selftest. Run it inside Octave or MATLAB; it needs that host's
%   C++17 compiler set up for mex (in MATLAB: mex -setup C++). In Octave,
%   pkg install of the package is the simpler way.
%
%   One module is built for each module of the registry MODULES, from the
%   sources it lists, with its folder, the host seam host/ and the plain
%   C++ of core/ on the include path.
%
%   The compiler flags are those of every build of these sources, from
%   host/compile_flags.txt: GCC and clang (Octave everywhere; MATLAB on
%   Linux, on macOS and with MinGW) take its gnu line, through CXXFLAGS;
%   Microsoft Visual C++ and other cl-style compilers (MATLAB on Windows)
%   its msvc line, through COMPFLAGS. Both ask for C++17 and forbid
%   contracting multiply-adds into fused ones, so that the results are bit
%   for bit the definitions on every CPU. MATLAB builds with
%   -compatibleArrayDims (the 32-bit size interface the modules are written
%   for). A module already loaded is cleared first, so the next call uses
%   the new one.
%
%   In Octave each module is built in a fresh temporary folder whose path
%   has no white space (TMPDIR's, else /tmp or /var/tmp), then moved into
%   OUTDIR, which may have spaces in its path: Octave's mex cannot link
%   through such a path. With no such folder the build stops before it
%   touches anything, with error Korvel:Tessaly:NoBuildFolder.
%
%   See also mex, tessaly_selftest.

  root = fileparts(mfilename('fullpath'));
  helpFolder = fullfile(root, 'inst');
  if nargin < 1 || isempty(outdir)
    outdir = helpFolder;
  end
  stage = '';
  if isOctave()
    stage = stagingFolder(outdir);
    removeStage = onCleanup(@() removeFolder(stage));
  end
  outdir = absoluteFolder(outdir);
  release = readRelease(root);
  family = compilerFamily();
  flags = familyFlags(root, family);
  fprintf('tessaly %s\n', release{1});
  modules = readModules(root);
  for i = 1:numel(modules)
    name = modules(i).name;
    clear(name);
    includes = {fullfile(root, 'host'), fullfile(root, 'core'), modules(i).folder};
    buildModule(name, modules(i).files, includes, outdir, stage, family, flags);
    clear(name);
    copyHelp(fullfile(helpFolder, [name '.m']), outdir);
    fprintf('%s: %s\n', name, fullfile(outdir, [name '.' mexext()]));
  end
  copyHelp(fullfile(helpFolder, 'tessaly_selftest.m'), outdir);
  copyHelp(fullfile(helpFolder, 'resources', 'functionSignatures.json'), fullfile(outdir, 'resources'));
  copyHelp(fullfile(helpFolder, 'examples', 'likely_subsets.m'), fullfile(outdir, 'examples'));
  copyHelp(fullfile(helpFolder, 'examples', 'fitted_weights.m'), fullfile(outdir, 'examples'));
  copyHelp(fullfile(helpFolder, 'examples', 'orrimund_slice.m'), fullfile(outdir, 'examples'));
  copyHelp(fullfile(helpFolder, 'examples', 'survey_total.m'), fullfile(outdir, 'examples'));
  copyHelp(fullfile(helpFolder, 'examples', 'field_image.m'), fullfile(outdir, 'examples'));
  writeReleaseHelp(fullfile(root, 'src', 'Contents.m.in'), release, {modules.name}, helpFolder, outdir);
end

% The modules of the registry MODULES (its head says what a record holds),
% each with its folder and every file it is built from: its own and those
% of the lists it names, and of the lists they name.
function modules = readModules(root)
  text = regexprep(fileread(fullfile(root, 'MODULES')), '#[^\n]*', '');
  text = regexprep(strrep(text, sprintf('\r'), ''), '\n[ \t]+', ' ');
  lists = containers.Map();
  records = cell(0, 3);
  family = '';
  for line = regexp(text, '\n', 'split')
    words = regexp(strtrim(line{1}), '\s+', 'split');
    switch words{1}
      case 'family'
        family = words{2};
      case {'kernels', 'sources'}
        lists(words{2}) = {family, words(3:end)};
      case 'module'
        records(end+1, :) = {words{2}, family, words(4:end)}; %#ok<AGROW>
    end
  end
  modules = struct('name', records(:, 1), 'folder', '', 'files', {{}});
  for i = 1:numel(modules)
    modules(i).folder = fullfile(root, records{i, 2});
    modules(i).files = expandItems(root, records{i, 2}, records{i, 3}, lists);
  end
end

function files = expandItems(root, folder, items, lists)
  files = {};
  for i = 1:numel(items)
    if items{i}(1) == '@'
      list = lists(items{i}(2:end));
      files = [files, expandItems(root, list{1}, list{2}, lists)]; %#ok<AGROW>
    else
      files{end+1} = fullfile(root, folder, items{i}); %#ok<AGROW>
    end
  end
  files = unique(files, 'stable');
end

% Without a change of folder: relative entries of the path would break.
function folder = absoluteFolder(folder)
  if ~exist(folder, 'dir')
    mkdir(folder);
  end
  absolute = strncmp(folder, filesep, 1) || (ispc() && numel(folder) > 1 && folder(2) == ':');
  if ~absolute
    folder = fullfile(pwd(), folder);
  end
  while numel(folder) > 1 && any(folder(end) == '/\\')
    folder(end) = [];
  end
end

% VERSION: the version, then the release date.
function release = readRelease(root)
  release = regexp(strtrim(fileread(fullfile(root, 'VERSION'))), '\s+', 'split');
end

% The flags of one compiler family, 'gnu' or 'msvc'.
function flags = familyFlags(root, family)
  text = fileread(fullfile(root, 'host', 'compile_flags.txt'));
  flags = regexp(text, ['(?m)^' family ':\s*([^\r\n]*)'], 'tokens', 'once');
  flags = flags{1};
end

% Octave's mex is GCC or clang everywhere. MATLAB's is whichever compiler
% mex -setup chose: MinGW on Windows takes GCC's flags, every other
% Windows compiler cl's.
function family = compilerFamily()
  family = 'gnu';
  if isOctave()
    return;
  end
  % By name, so that the tests can answer in Octave, which would read
  % mex.getCompilerConfigurations as a call of its own mex function.
  cc = feval('mex.getCompilerConfigurations', 'C++', 'Selected');
  if isempty(cc)
    error('Korvel:Tessaly:NoCompiler', ...
          'No C++ compiler is set up for mex: run  mex -setup C++  and then build again.');
  end
  if ispc() && ~strcmp(cc(1).Manufacturer, 'GNU')
    family = 'msvc';
  end
end

% Octave's mex is mkoctfile --mex, which takes compiler flags from CXXFLAGS;
% MATLAB's takes them as arguments, in COMPFLAGS for cl-style compilers
% (which ignore CXXFLAGS).
function buildModule(name, files, includes, outdir, stage, family, flags)
  include = cellfun(@(folder) ['-I' folder], includes, 'UniformOutput', false);
  if isOctave()
    restoreFlags = setVariable('CXXFLAGS', [strtrim(mkoctfile('-p', 'CXXFLAGS')) ' ' flags]);
    restoreTemp = setVariable('TMPDIR', stage);
    built = fullfile(stage, [name '.' mexext()]);
    mex(include{:}, files{:}, '-o', built);
    clear('restoreFlags', 'restoreTemp');
    [moved, message] = movefile(built, fullfile(outdir, [name '.' mexext()]), 'f');
    if ~moved
      error('Korvel:Tessaly:BuildFailed', 'Cannot move %s into %s: %s', built, outdir, message);
    end
    return;
  end
  variable = 'CXXFLAGS';
  if strcmp(family, 'msvc')
    variable = 'COMPFLAGS';
  end
  % libut holds utIsInterruptPending, which the modules poll for Ctrl-C.
  mex('-compatibleArrayDims', '-silent', include{:}, [variable '=$' variable ' ' flags], ...
      '-outdir', outdir, '-output', name, files{:}, '-lut');
end

function yes = isOctave()
  yes = exist('OCTAVE_VERSION', 'builtin') ~= 0;
end

% Octave's mkoctfile hands the linker its output path, and its object files
% (made in TMPDIR), unquoted: at a space the linker writes to, and on
% failure deletes, whatever file the path's first word names. So the
% modules are built in a fresh folder whose path has no white space and
% moved from there; without one, nothing is touched.
function stage = stagingFolder(outdir)
  bases = {tempdir()};
  if isunix()
    bases = [bases, {'/tmp', '/var/tmp'}];
  end
  for i = 1:numel(bases)
    base = bases{i};
    if isempty(base) || any(isspace(base)) || ~exist(base, 'dir')
      continue;
    end
    stage = tempname(base, 'tessaly-build-');
    if ~any(isspace(stage)) && mkdir(stage)
      return;
    end
  end
  error('Korvel:Tessaly:NoBuildFolder', ...
        ['Cannot build into %s: Octave''s mex cannot link through a path with white space, ' ...
         'and no temporary folder without it was found. Set TMPDIR to a folder whose path ' ...
         'has none and build again.'], outdir);
end

function removeFolder(folder)
  if exist(folder, 'dir')
    confirm_recursive_rmdir(false, 'local');
    rmdir(folder, 's');
  end
end

% Sets an environment variable for as long as the returned object lives; an
% empty CXXFLAGS would still override mkoctfile's own flags, so a variable
% that was unset is unset again.
function restore = setVariable(name, value)
  previous = getenv(name);
  setenv(name, value);
  restore = onCleanup(@() resetVariable(name, previous));
end

function resetVariable(name, previous)
  if isempty(previous)
    unsetenv(name);
  else
    setenv(name, previous);
  end
end

% Help comes from NAME.m beside NAME.mex.
function copyHelp(helpfile, outdir)
  if exist(helpfile, 'file') && ~strcmp(fileparts(helpfile), outdir)
    if ~exist(outdir, 'dir')
      mkdir(outdir);
    end
    copyfile(helpfile, outdir);
  end
end

% Contents.m and tessaly.m, the package help with its version and date, the
% date as MATLAB writes it there (31-Dec-2026), and the modules, each with
% the first line of its help and a check that it is on the path as a module.
function writeReleaseHelp(template, release, names, helpFolder, outdir)
  text = strrep(fileread(template), '@TESSALY_VERSION@', release{1});
  text = strrep(text, '@TESSALY_DAY@', datestr(datenum(release{2}, 'yyyy-mm-dd'), 'dd-mmm-yyyy'));
  width = max(cellfun(@numel, [names, {'tessaly_selftest'}]));
  lines = cell(size(names));
  checks = cell(size(names));
  for i = 1:numel(names)
    first = regexp(fileread(fullfile(helpFolder, [names{i} '.m'])), '(?m)^%[A-Z_]+  ([^\r\n]*)', 'tokens', 'once');
    lines{i} = sprintf('%%   %-*s - %s', width, names{i}, first{1});
    checks{i} = sprintf('%%! assert (exist ("%s"), 3);', names{i});
  end
  text = strrep(text, '@TESSALY_FUNCTIONS@', strjoin(lines, sprintf('\n')));
  text = strrep(text, '@TESSALY_FUNCTION_CHECKS@', strjoin(checks, sprintf('\n')));
  for name = {'Contents.m', 'tessaly.m'}
    file = fopen(fullfile(outdir, name{1}), 'w');
    fwrite(file, text);
    fclose(file);
  end
end
