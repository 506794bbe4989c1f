function build(outdir)
%BUILD  Build Orrimund and Calvetta with this host's own mex command.
%   build() builds both modules beside this file; build(OUTDIR) builds them
%   into OUTDIR (made if missing) and copies their help files there. Run it
%   inside Octave or MATLAB; it needs that host's C++17 compiler set up for
%   mex. Orrimund is built from subsets/*.cpp and Calvetta from
%   grid_likelihood/*.cpp, both with the host seam host/ on the include path;
%   a module whose folder holds no sources is skipped with a message.
%   MATLAB builds with -compatibleArrayDims (the 32-bit size interface the
%   modules are written for). A module already loaded is cleared first, so
%   the next call uses the new one.
%
%   Example
%      build(tempname())
%
%   See also mex.

  here = fileparts(mfilename('fullpath'));
  root = fileparts(here);
  if nargin < 1 || isempty(outdir)
    outdir = here;
  end
  outdir = absoluteFolder(outdir);
  modules = {'Orrimund', 'subsets'; 'Calvetta', 'grid_likelihood'};
  for i = 1:size(modules, 1)
    name = modules{i, 1};
    sources = dir(fullfile(root, modules{i, 2}, '*.cpp'));
    if isempty(sources)
      fprintf('%s: no sources in %s, not built\n', name, modules{i, 2});
      continue;
    end
    files = cellfun(@(f) fullfile(root, modules{i, 2}, f), {sources.name}, 'UniformOutput', false);
    clear(name);
    buildModule(name, files, fullfile(root, 'host'), outdir);
    clear(name);
    copyHelp(fullfile(here, [name '.m']), outdir);
    fprintf('%s: %s\n', name, fullfile(outdir, [name '.' mexext()]));
  end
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

% Octave's mex is mkoctfile --mex, which takes compiler flags from CXXFLAGS;
% only mexFunction is to be visible.
function buildModule(name, files, seam, outdir)
  include = ['-I' seam];
  if exist('OCTAVE_VERSION', 'builtin')
    previous = getenv('CXXFLAGS');
    flags = strtrim(mkoctfile('-p', 'CXXFLAGS'));
    setenv('CXXFLAGS', [flags ' -O3 -std=c++17 -fvisibility=hidden']);
    restore = onCleanup(@() restoreFlags(previous));
    mex(include, files{:}, '-o', fullfile(outdir, name));
  else
    mex('-compatibleArrayDims', '-silent', include, 'CXXFLAGS=$CXXFLAGS -std=c++17', ...
        'CXXOPTIMFLAGS=$CXXOPTIMFLAGS -O3', '-outdir', outdir, '-output', name, files{:});
  end
end

% An empty CXXFLAGS would still override mkoctfile's own flags.
function restoreFlags(previous)
  if isempty(previous)
    unsetenv('CXXFLAGS');
  else
    setenv('CXXFLAGS', previous);
  end
end

% Help comes from NAME.m beside NAME.mex.
function copyHelp(helpfile, outdir)
  if exist(helpfile, 'file') && ~strcmp(fileparts(helpfile), outdir)
    copyfile(helpfile, outdir);
  end
end
