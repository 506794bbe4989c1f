## Octave puts a package's .m files in one folder and its .mex files in an
## architecture folder that comes first on the path, but help reads the .m
## file beside the .mex: the modules' help files move there, so that each
## is found once.
function post_install (desc)
  built = dir (fullfile (desc.archprefix, "*", "Orrimund.mex"));
  if (isempty (built))
    error ("tessaly: the built modules are not in %s", desc.archprefix);
  endif
  for name = {"Orrimund.m", "Calvetta.m"}
    [ok, msg] = movefile (fullfile (desc.dir, name{1}), built(1).folder);
    if (! ok)
      error ("tessaly: cannot move the help file %s: %s", name{1}, msg);
    endif
  endfor
endfunction
