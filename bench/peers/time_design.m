## octave-cli time_design.m N n DIR: OrrimundInclusion and OrrimundWorking on
## the design R's time_design.R wrote to DIR; prints their seconds (the
## best of ten up to N = 2000, of three to N = 10000, one run past it) and the gaps to R's results, or, where R failed, the
## checks against a second method: pi of the working p against pik, and
## sum(pi) against n.
args = argv ();
N = str2double (args{1}); n = str2double (args{2}); dir = args{3};
get = @(name, count) fread (fopen (fullfile (dir, name)), count, "double");
pik = get ("pik.bin", N);
function t = timed (f, N, runs)
  if nargin < 3, runs = 3 + 7 * (N <= 2000); endif
  t = Inf;
  for r = 1:(1 + (runs - 1) * (N <= 10000)), tic; f (); t = min (t, toc); endfor
endfunction
tic; p = OrrimundWorking (pik, n); t_work = toc;
if N <= 10000, t_work = min (t_work, timed (@() OrrimundWorking (pik, n), N)); endif
pi_own = OrrimundInclusion (p, n);
work_gap = max (abs (pi_own ./ pik - 1));
sum_gap = abs (sum (pi_own) - n) / n;
r_pi = "-"; r_pikl = "-"; r_work = "-"; t_pi2 = NaN;
if exist (fullfile (dir, "working.bin"), "file")
  pt = get ("working.bin", N);
  r_work = sprintf ("%.1e", max (abs (pt ./ p - 1)));
  if exist (fullfile (dir, "pi.bin"), "file")
    r_pi = sprintf ("%.1e", max (abs (OrrimundInclusion (pt, n) ./ get ("pi.bin", N) - 1)));
  endif
endif
t_pi = timed (@() OrrimundInclusion (p, n), N);
if N <= 2000
  t_pi2 = timed (@() nthargout (2, @OrrimundInclusion, p, n), N);
  if exist (fullfile (dir, "pikl.bin"), "file")
    [~, pikl] = OrrimundInclusion (p, n);
    r_pikl = sprintf ("%.1e", max (max (abs (pikl - reshape (get ("pikl.bin", N * N), N, N)))));
  endif
endif
printf ("%g %g %g %s %s %s %.1e %.1e\n", t_pi, t_pi2, t_work, r_pi, r_pikl, r_work, work_gap, sum_gap);
