## octave-cli time_sample.m N n CALLS DIR: CALLS draws of OrrimundSample on
## the design time_sample.R drew from, the working p from pik included (as
## the peer's call does); prints the seconds (the best of three) and, for
## ours and for the peer's counts in DIR, the inclusion frequencies against
## pik as sum(z^2) / N, which is 1 +- sqrt(2 / N) for exact draws.
args = argv ();
N = str2double (args{1}); n = str2double (args{2}); m = str2double (args{3}); dir = args{4};
x = (mod ((1:N)' * 7919, 1000) + 1) / 1000;
pik = n * x / sum (x);
t = Inf;
for r = 1:3
  tic; R = OrrimundSample (OrrimundWorking (pik, n), n, m, r); t = min (t, toc);
endfor
zz = @(counts) sum ((counts - m * pik) .^ 2 ./ (m * pik .* (1 - pik))) / N;
ours = zz (accumarray (R(:), 1, [N 1]));
theirs = NaN;
f = fopen (fullfile (dir, "counts.bin"));
if f >= 0, theirs = zz (fread (f, N, "double")); fclose (f); endif
printf ("%g %.3f %.3f\n", t, ours, theirs);
