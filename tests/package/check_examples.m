% The Examples block of every module's help (the modules of ROOT/MODULES)
% and of the self-test's, run as a user pastes it: each in a fresh
% Octave, from an empty folder, with only the installed package loaded
% (an example that needs the parallel package loads it itself). An
% example passes when it runs to its end without an error and leaves the
% folder as empty as it found it. One line per help file; exits non-zero on
% any failure.
%   octave-cli --no-gui --norc --no-history check_examples.m PREFIX ROOT
1;

% The code of the Examples (or Example) block of a help file: the lines
% after the heading up to the first empty comment line, with the help's
% indentation taken off.
function code = examples_of(file)
  lines = strsplit(fileread(file), "\n");
  first = find(! cellfun(@isempty, regexp(lines, '^%   Examples?\s*$', "once")), 1);
  code = {};
  if (isempty(first))
    return;
  end
  for line = lines(first + 1:end)
    if (isempty(regexp(line{1}, '^%      ', "once")))
      break;
    end
    code{end+1} = line{1}(8:end);
  end
end

% A private folder that nothing writes in but the example.
function folder = empty_folder()
  folder = tempname();
  mkdir(folder);
end

function [ok, seconds, output] = run_example(code, prefix)
  scratch = empty_folder();
  script = [tempname() ".m"];
  cleanup = onCleanup(@() delete(script));
  fid = fopen(script, "w");
  fprintf(fid, "%s\n", code{:});
  fclose(fid);
  setup = sprintf(['pkg("prefix", "%s", "%s"); pkg("local_list", "%s"); pkg("load", "tessaly"); ' ...
                   'try, eval(fileread("%s")); catch err, disp(err.message); exit(1); end'], ...
                  prefix, prefix, fullfile(prefix, "octave_packages"), script);
  tic;
  [status, output] = system(sprintf("cd '%s' && octave-cli --no-gui --norc --no-history --eval '%s' 2>&1", ...
                                    scratch, strrep(setup, "'", "'\\''")));
  seconds = toc;
  left = dir(scratch);
  left = setdiff({left.name}, {".", ".."});
  ok = status == 0 && isempty(left);
  if (! isempty(left))
    output = [output sprintf("left in the folder: %s\n", strjoin(left, " "))];
  end
  confirm_recursive_rmdir(false, "local");
  rmdir(scratch, "s");
end

args = argv();
[prefix, root] = deal(args{1:2});
% The help of each module of the registry, and the self-test's.
registry = regexp(regexprep(fileread(fullfile(root, "MODULES")), "#[^\n]*", ""), "(?m)^module\\s+(\\S+)", "tokens");
names = [registry{:}, {"tessaly_selftest"}];
failed = 0;
for i = 1:numel(names)
  name = names{i};
  help = fullfile(root, "inst", [name ".m"]);
  code = {};
  if (exist(help, "file"))
    code = examples_of(help);
  end
  if (isempty(code))
    ok = false; seconds = 0; output = sprintf("no Examples block in %s\n", help);
  else
    [ok, seconds, output] = run_example(code, prefix);
  end
  printf("  %-56s %5.1f s %s\n", sprintf("help %s: its %d lines of examples run", name, numel(code)), ...
         seconds, merge(ok, "ok", "FAILED"));
  if (! ok)
    printf("%s", output);
  end
  failed += ! ok;
end
exit(failed > 0 || numel(names) < 2);
