## What a user finds: lookfor by the words one searches for returns each
## function with the first line of its help, every function has a demo that
## runs, and MATLAB's signature file names every function.

%!function line = first_help_line (name)
%!  text = fileread (which ([name ".m"]));
%!  line = regexp (text, "(?m)^%([A-Z_]+  [^\n]*)$", "tokens", "once"){1};
%!endfunction

## Each function of inst/ and a word a user would search for it by: the
## registry's modules, each with its word, and the self-test.
%!function [names, words] = shipped_functions ()
%!  root = fileparts (fileparts (fileparts (which ("test_help"))));
%!  text = regexprep (fileread (fullfile (root, "MODULES")), "#[^\n]*", "");
%!  modules = regexp (text, "(?m)^module\\s+(\\S+)\\s+(\\S+)", "tokens");
%!  modules = vertcat (modules{:});
%!  names = [modules(:, 1)', {"tessaly_selftest"}];
%!  words = [modules(:, 2)', {"self-test"}];
%!  shipped = strrep ({dir(fullfile (root, "inst", "*.m")).name}, ".m", "");
%!  assert (sort (shipped), sort (names), "every function of inst/ is a module of MODULES, or the self-test");
%!endfunction

%!test  # each first line is one sentence, and lookfor returns it
%! [names, words] = shipped_functions ();
%! for i = 1:numel (names)
%!   line = first_help_line (names{i});
%!   assert (regexp (line, "^[A-Z_]+  [A-Z][^.]*\\.$", "once"), 1, line);
%!   [found, summaries] = lookfor (words{i});
%!   at = find (strcmp (found, names{i}));
%!   assert (numel (at), 1, ["lookfor " words{i} " does not find " names{i}]);
%!   assert (strtrim (summaries{at}), line);
%! endfor
%! [found, summaries] = lookfor ("subsets");
%! assert (any (strcmp (found, "Orrimund")));

%!test  # every function has a demo, and each runs
%! for name = shipped_functions ()
%!   [code, idx] = test (name{1}, "grabdemo");
%!   assert (numel (idx) >= 2, [name{1} " has no demo"]);
%!   for n = 1:numel (idx) - 1
%!     evalc ("demo (name{1}, n)");
%!   endfor
%! endfor

%!test  # MATLAB's tab completion: one entry for each function
%! root = fileparts (fileparts (fileparts (which ("test_help"))));
%! inst = jsondecode (fileread (fullfile (root, "inst", "resources", "functionSignatures.json")));
%! entry = jsondecode (fileread (fullfile (root, "resources", "functionSignatures.json")));
%! assert (sort (setdiff (fieldnames (inst), "_schemaVersion"))', sort (shipped_functions ()));
%! assert (setdiff (fieldnames (entry), "_schemaVersion"), {"tessaly_build"});
%! assert (numel (inst.Orrimund.inputs), 3);
%! assert (numel (inst.Calvetta.inputs), 3);

%!test  # the seed rule in the same words wherever a seed is read
%! rules = {};
%! for name = {"OrrimundSample", "CalvettaSample", "CalvettaFit"}
%!   rule = regexp (fileread (which ([name{1} ".m"])), "(?m)^%   Seeds\\.[^\\n]*(\\n%   [^\\n]+)*", "match", "once");
%!   assert (! isempty (rule), [name{1} " states no seed rule"]);
%!   rules{end+1} = rule;
%! endfor
%! assert (rules{2}, rules{1});
%! assert (rules{3}, rules{1});
