% What the release's texts say of the tree beside them: one version in
% VERSION, DESCRIPTION, README and NEWS's first heading (its entry, or
% "Since VERSION" over what is not released yet); every module of the
% registry named in README, DESCRIPTION and NEWS; README's Layout naming
% each folder and file at the top of the tree, and only folders that are
% there. One line per check; exits non-zero on any failure.
%   octave-cli --no-gui --norc --no-history check_release.m ROOT
1;

function failed = check(failed, ok, what, detail)
  printf("  %-66s %s\n", what, merge(ok, "ok", "FAILED"));
  if (! ok && nargin > 3)
    printf("    %s\n", detail);
  end
  failed += !ok;
end

function text = read(root, name)
  text = fileread(fullfile(root, name));
end

% The lines of README's Layout section's code block.
function lines = layout_block(readme)
  section = regexp(readme, '(?s)\n## Layout\n.*?\n```\n(.*?)\n```', "tokens", "once");
  lines = {};
  if (! isempty(section))
    lines = strsplit(section{1}, "\n");
  end
end

% The entries of the block: a line that starts at the margin names them
% before its first run of two spaces (folders end in /), then says what
% they hold; the subfolders it names there, and on the indented lines that
% go on with it, belong to the last folder it named (which it may name
% again).
function [tops, subs] = layout_entries(lines)
  tops = {};
  subs = {};
  parent = "";
  for i = 1:numel(lines)
    line = lines{i};
    if (isempty(strtrim(line)))
      continue;
    end
    if (line(1) != " ")
      parts = regexp(line, '^(.*?)(\s{2,}(.*))?$', "tokens", "once");
      names = strsplit(strtrim(parts{1}), " ");
      tops = [tops, names];
      parent = names{end};
      said = parts{end};
    else
      said = line;
    end
    if (parent(end) == "/")
      for w = regexp(said, '(?<![\w/.])([a-z][\w-]*)/', "tokens")
        if (! strcmp([w{1}{1} "/"], parent))
          subs{end+1} = [parent w{1}{1} "/"];
        end
      end
    end
  end
end

args = argv();
root = args{1};
failed = 0;

% One version.
version = strtrim(strsplit(read(root, "VERSION"), "\n"){1});
described = regexp(read(root, "DESCRIPTION"), '(?m)^Version:\s*(\S+)', "tokens", "once");
% NEWS opens with this version's entry, or with what has come since it.
news = regexp(read(root, "NEWS"), '^(?:Summary of important user-visible changes for tessaly|Since) (\S+)\s', "tokens", "once");
readme = read(root, "README.md");
stated = regexp(readme, '(?m)^Version (\S+)\. ', "tokens", "once");
versions = [described, news, stated];
failed = check(failed, numel(versions) == 3 && all(strcmp(versions, version)), ...
               sprintf("version %s in VERSION, DESCRIPTION, README and NEWS's first heading", version), ...
               sprintf("they give %s", strjoin(versions, ", ")));

% Every function named.
registry = regexp(regexprep(read(root, "MODULES"), "#[^\n]*", ""), '(?m)^module\s+(\S+)', "tokens");
registry = [registry{:}];
for name = {"README.md", "DESCRIPTION", "NEWS"}
  text = read(root, name{1});
  unnamed = registry(cellfun(@(f) isempty(regexp(text, ['\<' f '\>'], "once")), registry));
  failed = check(failed, numel(registry) > 1 && isempty(unnamed), ...
                 sprintf("%s names the %d modules", name{1}, numel(registry)), ...
                 ["it does not name " strjoin(unnamed, ", ")]);
end

% README's Layout and the tree.
[status, tracked] = system(sprintf("git -C '%s' ls-files", root));
tracked = strsplit(strtrim(tracked), "\n");
top = unique(regexprep(tracked, '^([^/]+/).*$', "$1"));
top = setdiff(top, {".gitignore"});
sub = unique(regexp(strjoin(tracked, "\n"), '(?m)^([^/\n]+/[^/\n]+/)', "match"));
[tops, subs] = layout_entries(layout_block(readme));
missing = setdiff(top, tops);
failed = check(failed, status == 0 && ! isempty(tops) && isempty(missing), ...
               "README's Layout names every folder and file at the top of the tree", ...
               ["it leaves out " strjoin(missing, ", ")]);
extra = [setdiff(tops, top), setdiff(subs, sub)];
failed = check(failed, ! isempty(tops) && isempty(extra), ...
               sprintf("every folder README's Layout names is in the tree (%d, %d below the top)", ...
                       numel(tops), numel(subs)), ...
               ["not in the tree: " strjoin(extra, ", ")]);
exit(failed > 0);
