## A help file alone answers a call with an error that names tessaly_build; beside
## its module, the module takes the call and the help file gives the help.

%!test
%! root = fileparts (fileparts (fileparts (which ("test_not_built"))));
%! built = fileparts (which ("Orrimund"));
%! out = tempname ();
%! mkdir (out);
%! unwind_protect
%!   for name = {"Orrimund", "Calvetta"}
%!     copyfile (fullfile (root, "inst", [name{1} ".m"]), out);
%!   endfor
%!   addpath (out);
%!   clear Orrimund Calvetta
%!   assert (which ("Orrimund"), fullfile (out, "Orrimund.m"));
%!   try
%!     Orrimund (1:3, 2, []);
%!     error ("Orrimund ran without its module");
%!   catch e
%!     assert (e.identifier, "Korvel:Tessaly:NotBuilt");
%!     assert (regexp (e.message, "^Orrimund is not built yet: run tessaly_build", "once"), 1);
%!   end_try_catch
%!   try
%!     [L, P] = Calvetta ([0 0], 1, 1);
%!     error ("Calvetta ran without its module");
%!   catch e
%!     assert (e.identifier, "Korvel:Tessaly:NotBuilt");
%!   end_try_catch
%!   copyfile (fullfile (built, "Orrimund.mex"), out);
%!   rehash ();
%!   clear Orrimund
%!   assert (which ("Orrimund"), fullfile (out, "Orrimund.mex"));
%!   assert (Orrimund (1:3, 2, []), [1 2; 1 3; 2 3]);
%!   assert (strfind (evalc ("help Orrimund"), "All K-element subsets") > 0);
%! unwind_protect_cleanup
%!   rmpath (out);
%!   clear Orrimund Calvetta
%!   confirm_recursive_rmdir (false, "local");
%!   rmdir (out, "s");
%! end_unwind_protect
