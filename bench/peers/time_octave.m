% octave-cli time_octave.m TOOL CLASS N K: seconds for TOOL (Orrimund or
% nchoosek) to make all K-subsets of CLASS(1:N); the median of up to three
% runs, fewer once 10 s are spent.
sigterm_dumps_octave_core(false);  % the cap ends a run with SIGTERM: leave no workspace file
args = argv();
[tool, cls] = args{1:2};
n = str2double(args{3});
k = str2double(args{4});
x = cast(1:n, cls);
warning("off", "Korvel:Tessaly:LargeOutput");
if strcmp(tool, "Orrimund")
  make = @() Orrimund(x, k, []);
else
  make = @() nchoosek(x, k);
end
t = [];
while numel(t) < 3 && sum(t) < 10
  tic; s = make(); t(end + 1) = toc; clear s;
end
printf("%.4f\n", median(t));
