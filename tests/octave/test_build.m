## build.m inside the host: both modules built with the host's own mex
## command into a temporary folder, beside their help and the package help
## with the version, and called from there.

%!test
%! root = fileparts (fileparts (fileparts (which ("test_build"))));
%! out = tempname ();
%! mfiles = fullfile (root, "mfiles");
%! unwind_protect
%!   addpath (mfiles, "-end");  # behind the modules under test: only build is taken from it
%!   printed = evalc ("build (out)");
%!   release = strsplit (strtrim (fileread (fullfile (root, "VERSION"))));
%!   assert (strfind (printed, ["tessaly " release{1} "\n"]) > 0);
%!   for name = {"Contents.m", "tessaly.m"}
%!     day = datestr (datenum (release{2}, "yyyy-mm-dd"), "dd-mmm-yyyy");
%!     assert (strsplit (fileread (fullfile (out, name{1})), "\n"){2}, ["% Version " release{1} " " day]);
%!   endfor
%!   assert (strfind (evalc ("help tessaly"), ["Version " release{1}]) > 0);
%!   names = {"Orrimund"};
%!   if (! isempty (dir (fullfile (root, "grid_likelihood", "*.cpp"))))
%!     names{end+1} = "Calvetta";
%!   endif
%!   addpath (out);
%!   clear Orrimund Calvetta
%!   for name = names
%!     assert (exist (fullfile (out, [name{1} ".m"]), "file"), 2);
%!     assert (which (name{1}), fullfile (out, [name{1} ".mex"]));
%!   endfor
%!   [S, P] = Orrimund (1:3, 2, [0.8; 0.5; 0.5]);
%!   assert (S, [1 2; 1 3; 2 3]);
%!   assert (P, [4; 4; 1] / 9, 4 * eps);
%!   assert (Orrimund (int8 (1:5), 3, []), nchoosek (int8 (1:5), 3));
%!   if (numel (names) == 2)
%!     [L, P] = Calvetta ([log(2) 0], [1; 5], [1; 1]);
%!     assert (P, [1/4; 1/4], 4 * eps);
%!     assert (L, 1/16, 4 * eps);
%!   endif
%!   assert (strfind (evalc ("help Orrimund"), "All K-element subsets") > 0);
%!   id = "";
%!   try
%!     [S, P] = Orrimund (1:3, 2, "abc");
%!   catch e
%!     id = e.identifier;
%!   end_try_catch
%!   assert (id, "Korvel:Tessaly:BadPInput");
%! unwind_protect_cleanup
%!   for folder = {out, mfiles}
%!     if (any (strcmp (strsplit (path (), pathsep ()), folder{1})))
%!       rmpath (folder{1});
%!     endif
%!   endfor
%!   clear Orrimund Calvetta
%!   confirm_recursive_rmdir (false, "local");
%!   if (exist (out, "dir"))
%!     rmdir (out, "s");
%!   endif
%! end_unwind_protect
