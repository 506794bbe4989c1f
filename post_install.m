## Octave puts a package's .m files in one folder and its .mex files in an
## architecture folder that comes first on the path, but help reads the .m
## file beside the .mex: the modules' help files move there, so that each
## is found once.
function post_install (desc)
  built = dir (fullfile (desc.archprefix, "*", "*.mex"));
  if (isempty (built))
    error ("tessaly: the built modules are not in %s", desc.archprefix);
  endif
  for i = 1:numel (built)
    [~, name] = fileparts (built(i).name);
    [ok, msg] = movefile (fullfile (desc.dir, [name ".m"]), built(i).folder);
    if (! ok)
      error ("tessaly: cannot move the help file %s.m: %s", name, msg);
    endif
  endfor
endfunction
