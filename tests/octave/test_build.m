## tessaly_build inside the host: every module of the registry built with the
## host's own mex command into a temporary folder, beside its help and the
## package help with the version, and called from there.

%!function names = registry_modules (root)
%!  names = regexp (fileread (fullfile (root, "MODULES")), "(?m)^module\\s+(\\S+)", "tokens");
%!  names = [names{:}];
%!endfunction

%!test
%! root = fileparts (fileparts (fileparts (which ("test_build"))));
%! out = tempname ();
%! entry = root;
%! unwind_protect
%!   addpath (entry, "-end");  # behind the modules under test: only tessaly_build is taken from it
%!   printed = evalc ("tessaly_build (out)");
%!   release = strsplit (strtrim (fileread (fullfile (root, "VERSION"))));
%!   assert (strfind (printed, ["tessaly " release{1} "\n"]) > 0);
%!   for name = {"Contents.m", "tessaly.m"}
%!     day = datestr (datenum (release{2}, "yyyy-mm-dd"), "dd-mmm-yyyy");
%!     assert (strsplit (fileread (fullfile (out, name{1})), "\n"){2}, ["% Version " release{1} " " day]);
%!   endfor
%!   assert (strfind (evalc ("help tessaly"), ["Version " release{1}]) > 0);
%!   names = registry_modules (root);
%!   assert (numel (names) >= 2);
%!   addpath (out);
%!   clear (names{:});
%!   for name = names
%!     assert (exist (fullfile (out, [name{1} ".m"]), "file"), 2);
%!     assert (which (name{1}), fullfile (out, [name{1} ".mex"]));
%!   endfor
%!   [S, P] = Orrimund (1:3, 2, [0.8; 0.5; 0.5]);
%!   assert (S, [1 2; 1 3; 2 3]);
%!   assert (P, [4; 4; 1] / 9, 4 * eps);
%!   assert (Orrimund (int8 (1:5), 3, []), nchoosek (int8 (1:5), 3));
%!   [L, P] = Calvetta ([log(2) 0], [1; 5], [1; 1]);
%!   assert (P, [1/4; 1/4], 4 * eps);
%!   assert (L, 1/16, 4 * eps);
%!   assert (strfind (evalc ("help Orrimund"), "All K-element subsets") > 0);
%!   id = "";
%!   try
%!     [S, P] = Orrimund (1:3, 2, "abc");
%!   catch e
%!     id = e.identifier;
%!   end_try_catch
%!   assert (id, "Korvel:Tessaly:BadPInput");
%! unwind_protect_cleanup
%!   for folder = {out, entry}
%!     if (any (strcmp (strsplit (path (), pathsep ()), folder{1})))
%!       rmpath (folder{1});
%!     endif
%!   endfor
%!   clear (registry_modules (root){:});
%!   confirm_recursive_rmdir (false, "local");
%!   if (exist (out, "dir"))
%!     rmdir (out, "s");
%!   endif
%! end_unwind_protect

## Octave's mkoctfile links to an unquoted output path: at a space the linker
## writes to, and on failure deletes, the file named by the path's first
## word. Built into "a b" beside a file "a", and in place from a checkout in
## "x y" beside a file "x", the modules come out whole and the files keep
## their bytes.
%!function root = copy_checkout (into)
%!  here = fileparts (fileparts (fileparts (which ("test_build"))));
%!  root = fullfile (into, "x y");
%!  mkdir (root);
%!  for entry = {"VERSION", "MODULES", "tessaly_build.m", "host", "core", "orrimund", "calvetta", "inst", "src"}
%!    copyfile (fullfile (here, entry{1}), fullfile (root, entry{1}));
%!  endfor
%!  ## two modules show the paths; the first test builds every module
%!  text = regexprep (fileread (fullfile (root, "MODULES")), "\\n[ \\t]+", " ");
%!  text = regexprep (text, "(?m)^module\\s+(?!(Orrimund|Calvetta)\\s)[^\\n]*\\n", "");
%!  f = fopen (fullfile (root, "MODULES"), "w");
%!  fputs (f, text);
%!  fclose (f);
%!endfunction

%!function restore_variable (name, previous)
%!  if (isempty (previous))
%!    unsetenv (name);
%!  else
%!    setenv (name, previous);
%!  endif
%!endfunction

%!function write_sentinel (name)
%!  f = fopen (name, "w");
%!  fwrite (f, uint8 (0:255));
%!  fclose (f);
%!endfunction

%!function check_built (out, sentinel)
%!  f = fopen (sentinel, "r");
%!  bytes = fread (f, Inf, "uint8=>uint8")';
%!  fclose (f);
%!  assert (bytes, uint8 (0:255));
%!  clear Orrimund Calvetta
%!  addpath (out);
%!  unwind_protect
%!    assert (which ("Orrimund"), fullfile (out, "Orrimund.mex"));
%!    assert (which ("Calvetta"), fullfile (out, "Calvetta.mex"));
%!    [S, P] = Orrimund (1:3, 2, [0.8; 0.5; 0.5]);
%!    assert (S, [1 2; 1 3; 2 3]);
%!    assert (P, [4; 4; 1] / 9, 4 * eps);
%!    [L, P] = Calvetta ([log(2) 0], [1; 5], [1; 1]);
%!    assert (P, [1/4; 1/4], 4 * eps);
%!  unwind_protect_cleanup
%!    rmpath (out);
%!    clear Orrimund Calvetta
%!  end_unwind_protect
%!endfunction

%!test
%! root = tempname ();
%! mkdir (root);
%! previous = getenv ("TMPDIR");
%! unwind_protect
%!   mkdir (fullfile (root, "tmp"));
%!   setenv ("TMPDIR", fullfile (root, "tmp"));  # a folder of its own, to see that the build leaves nothing there
%!   checkout = copy_checkout (root);
%!   out = fullfile (root, "a b");
%!   write_sentinel (fullfile (root, "a"));
%!   addpath (checkout, "-end");
%!   evalc ("tessaly_build (out)");
%!   rmpath (checkout);
%!   check_built (out, fullfile (root, "a"));
%!   write_sentinel (fullfile (root, "x"));
%!   addpath (checkout, "-end");
%!   evalc ("tessaly_build ()");
%!   rmpath (checkout);
%!   check_built (fullfile (checkout, "inst"), fullfile (root, "x"));
%!   assert (isempty (dir (fullfile (root, "tmp", "*"))(3:end)));
%! unwind_protect_cleanup
%!   restore_variable ("TMPDIR", previous);
%!   clear tessaly_build
%!   confirm_recursive_rmdir (false, "local");
%!   rmdir (root, "s");
%! end_unwind_protect

## With no temporary folder free of white space, the build refuses before it
## touches anything, and names the folder it was asked to build into.
%!test
%! root = tempname ();
%! mkdir (root);
%! previous = getenv ("TMPDIR");
%! unwind_protect
%!   checkout = copy_checkout (root);
%!   stand_ins = fullfile (root, "stand-ins");
%!   mkdir (stand_ins);
%!   f = fopen (fullfile (stand_ins, "isunix.m"), "w");
%!   fputs (f, "function yes = isunix ()\n  yes = false;\nend\n");
%!   fclose (f);
%!   mkdir (fullfile (root, "t d"));
%!   setenv ("TMPDIR", fullfile (root, "t d"));
%!   warning ("off", "Octave:shadowed-function", "local");
%!   addpath (stand_ins, checkout);
%!   out = fullfile (root, "a b");
%!   write_sentinel (fullfile (root, "a"));
%!   err = [];
%!   try
%!     evalc ("tessaly_build (out)");
%!   catch err
%!   end_try_catch
%!   rmpath (stand_ins, checkout);
%!   assert (err.identifier, "Korvel:Tessaly:NoBuildFolder");
%!   assert (strfind (err.message, out) > 0);
%!   assert (! exist (out, "dir"));
%!   assert (isempty (dir (fullfile (root, "t d", "*"))(3:end)));
%!   assert (isempty (dir (fullfile (checkout, "inst", "*.mex"))));
%! unwind_protect_cleanup
%!   restore_variable ("TMPDIR", previous);
%!   clear tessaly_build isunix
%!   confirm_recursive_rmdir (false, "local");
%!   rmdir (root, "s");
%! end_unwind_protect
