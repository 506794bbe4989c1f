## tessaly_build's MATLAB path, which cannot run here, driven in Octave: a copy of
## tessaly_build.m that takes itself for MATLAB, beside stand-ins for mex, for
## mex.getCompilerConfigurations and for ispc, which record what MATLAB's
## mex would be asked and answer as the compilers MATLAB documents.

%!function [calls, err] = build_as_matlab (manufacturer, windows)
%!  global matlabCompiler matlabWindows mexCalls
%!  matlabCompiler = struct ([]);  # what mex -setup leaves when no compiler is chosen
%!  if (! isempty (manufacturer))
%!    matlabCompiler = struct ("Manufacturer", manufacturer);
%!  endif
%!  matlabWindows = windows;
%!  mexCalls = {};
%!  root = fileparts (fileparts (fileparts (which ("test_build_matlab"))));
%!  fake = tempname ();
%!  for folder = {"inst", "src", "host", "orrimund", "calvetta", "stand-ins/+mex"}
%!    mkdir (fullfile (fake, folder{1}));
%!  endfor
%!  copyfile (fullfile (root, "VERSION"), fake);
%!  copyfile (fullfile (root, "host", "compile_flags.txt"), fullfile (fake, "host"));
%!  copyfile (fullfile (root, "src", "Contents.m.in"), fullfile (fake, "src"));
%!  for name = {"Orrimund.m", "Calvetta.m"}
%!    copyfile (fullfile (root, "inst", name{1}), fullfile (fake, "inst"));
%!  endfor
%!  write_file (fullfile (fake, "MODULES"), ["# a comment\nfamily orrimund Subsets\nmodule Orrimund combinations a.cpp\n" ...
%!                                        "family calvetta Grid likelihood\nmodule Calvetta likelihood\n  a.cpp\n"]);
%!  for folder = {"orrimund", "calvetta"}
%!    fclose (fopen (fullfile (fake, folder{1}, "a.cpp"), "w"));
%!  endfor
%!  text = fileread (fullfile (root, "tessaly_build.m"));
%!  assert (numel (strfind (text, "exist('OCTAVE_VERSION', 'builtin') ~= 0")), 1);
%!  text = strrep (text, "exist('OCTAVE_VERSION', 'builtin') ~= 0", "false");
%!  write_file (fullfile (fake, "tessaly_build.m"), text);
%!  write_file (fullfile (fake, "stand-ins", "mex.m"), ...
%!    "function mex (varargin)\n  global mexCalls\n  mexCalls{end+1} = varargin;\nend\n");
%!  write_file (fullfile (fake, "stand-ins", "ispc.m"), ...
%!    "function yes = ispc ()\n  global matlabWindows\n  yes = matlabWindows;\nend\n");
%!  write_file (fullfile (fake, "stand-ins", "+mex", "getCompilerConfigurations.m"), ...
%!    "function cc = getCompilerConfigurations (language, list)\n  global matlabCompiler\n  cc = matlabCompiler;\nend\n");
%!  out = fullfile (fake, "out");
%!  warning ("off", "Octave:shadowed-function", "local");
%!  addpath (fullfile (fake, "stand-ins"), fake);
%!  err = [];
%!  try
%!    evalc ("tessaly_build (out)");
%!  catch err
%!  end_try_catch
%!  calls = mexCalls;
%!  rmpath (fullfile (fake, "stand-ins"), fake);
%!  clear tessaly_build mex ispc
%!  clear -global matlabCompiler matlabWindows mexCalls
%!  confirm_recursive_rmdir (false, "local");
%!  rmdir (fake, "s");
%!endfunction

%!function write_file (name, text)
%!  f = fopen (name, "w");
%!  fputs (f, text);
%!  fclose (f);
%!endfunction

%!function expect_flags (calls, variable, wanted)
%!  assert (numel (calls), 2);
%!  for i = 1:2
%!    args = calls{i};
%!    assert (args{1}, "-compatibleArrayDims");
%!    assert (any (strcmp (args, {"Orrimund", "Calvetta"}{i})));
%!    module = {"orrimund", "calvetta"}{i};
%!    assert (sum (! cellfun (@isempty, regexp (args, ["^-I.*" filesep() "(host|core|" module ")$"]))), 3);
%!    assert (sum (! cellfun (@isempty, regexp (args, [filesep() module filesep() "a\\.cpp$"]))), 1);
%!    flags = args(strncmp (args, [variable "=$" variable " "], numel (variable) * 2 + 3));
%!    assert (numel (flags), 1);
%!    for w = wanted
%!      assert (any (strcmp (strsplit (flags{1}), w{1})), ["missing " w{1} " in " flags{1}]);
%!    endfor
%!  endfor
%!endfunction

%!test  # MATLAB on Windows with Visual C++: cl takes its flags from COMPFLAGS
%! [calls, err] = build_as_matlab ("Microsoft", true);
%! assert (isempty (err));
%! expect_flags (calls, "COMPFLAGS", {"/std:c++17", "/fp:precise"});

%!test  # MATLAB on Windows with MinGW-w64, on Linux with GCC, on macOS with Xcode's clang
%! for compiler = {{"GNU", true}, {"GNU", false}, {"Apple", false}}
%!   [calls, err] = build_as_matlab (compiler{1}{:});
%!   assert (isempty (err));
%!   expect_flags (calls, "CXXFLAGS", {"-std=c++17", "-ffp-contract=off"});
%! endfor

%!test  # no compiler chosen: say how to choose one, build nothing
%! [calls, err] = build_as_matlab ("", true);
%! assert (err.identifier, "Korvel:Tessaly:NoCompiler");
%! assert (strfind (err.message, "mex -setup C++") > 0);
%! assert (isempty (calls));
