## Octave installs a package's .m files in one folder and its .mex files in
## an architecture folder beside or below it, but help reads the .m file
## beside the .mex: the modules' help files go there.
function post_install (desc)
  built = dir (fullfile (desc.archprefix, "*", "Orrimund.mex"));
  if (isempty (built))
    error ("tessaly: the built modules are not in %s", desc.archprefix);
  endif
  [ok, msg] = copyfile (fullfile ("src", "help", "*.m"), built(1).folder);
  if (! ok)
    error ("tessaly: cannot copy the help files: %s", msg);
  endif
endfunction
