% OrrimundEstimate at N = 1e5, n = 1e4: one sample's Horvitz-Thompson total
% and exact SYG standard error on 8 threads (OMP_NUM_THREADS), for sizes
% from a continuous law (log-normal) and for sizes in 10 tied classes; each
% time the median of 3 calls, in a fresh Octave process that holds only the
% inputs, and its peak memory beyond them (VmHWM after the inputs are
% loaded and the peak reset through /proc/self/clear_refs, less VmRSS
% then). The targets: 2 s and 10 s, and 1 GB. The working probabilities
% come from OrrimundWorking; where it fails (tied targets, before its mend)
% the bench says so and takes p = pik, a design as hard for the estimate.
N = 1e5;  n = 1e4;
cases = {"log-normal", @(r) exp(randn(N, 1)), 2; "10 tied classes", @(r) 1 + mod((0:N-1)', 10), 10};
folder = tempname();
mkdir(folder);
mexdir = fileparts(which("OrrimundEstimate"));
measure = ["addpath('" mexdir "'); d = '" folder "'; get = @(f) fread(fopen(fullfile(d, f)), Inf, 'double'); " ...
           "p = get('p.bin'); units = get('units.bin')'; y = get('y.bin'); n = numel(units); " ...
           "f = fopen('/proc/self/clear_refs', 'w'); fputs(f, '5'); fclose(f); " ...
           "s = fileread('/proc/self/status'); before = str2double(regexp(s, 'VmRSS:\\s*(\\d+)', 'tokens', 'once'){1}); " ...
           "for r = 1:3, t0 = tic; [total, se] = OrrimundEstimate(p, n, units, y, 'Given', 'working'); t(r) = toc(t0); end; " ...
           "s = fileread('/proc/self/status'); peak = str2double(regexp(s, 'VmHWM:\\s*(\\d+)', 'tokens', 'once'){1}); " ...
           "printf('%g %g %g %g %g\\n', median(t), min(t), max(t), (peak - before) / 1024, se);"];
put = @(v, name) fwrite(fopen(fullfile(folder, name), "w"), v, "double");
printf("| sizes (N = %d, n = %d) | working p | one SYG estimate, 8 threads: median (range) | target | peak memory beyond the inputs | target |\n", N, n);
printf("|---|---|---|---|---|---|\n");
randn("seed", 1);  rand("seed", 1);
for c = 1:rows(cases)
  [name, sizes, target] = cases{c, :};
  x = sizes();
  pik = OrrimundTargets(x, n);
  how = "OrrimundWorking";
  try
    p = OrrimundWorking(pik, n);
  catch err
    how = ["p = pik (OrrimundWorking: " err.identifier ")"];
    p = pik;
  end
  units = OrrimundSample(p, n, 1, c);
  y = 3 * x .* (1 + 0.25 * randn(N, 1)) + 2;
  put(p, "p.bin");  put(units, "units.bin");  put(y, "y.bin");
  fclose("all");
  [status, out] = system(["OMP_NUM_THREADS=8 octave-cli --no-gui --norc --no-history --eval \"" measure "\""]);
  if status != 0
    error("the measuring process failed: %s", out);
  end
  v = sscanf(out, "%g");
  printf("| %s | %s | %.2f s (%.2f to %.2f) | %d s | %.0f MB | 1024 MB |\n", name, how, v(1), v(2), v(3), target, v(4));
  if !(v(5) > 0 && isfinite(v(5)))
    error("the standard error is not positive: %g", v(5));
  end
end
confirm_recursive_rmdir(false, "local");
rmdir(folder, "s");
