## Stripes of rows, each with one halo row above and below and owning its
## own rows, summed over a parcellfun pool of two workers, against the whole
## field: exits 0 when they agree. Run in an Octave of its own by
## test_calvettaloglik.m: the parallel package's exit handlers read freed
## memory (valgrind sees it in every session that used a pool), so no
## session under valgrind loads it.
pkg load parallel
rand ("seed", 5);
rows = 600;
locations = (1:4 * rows)';
colors = randi (7, 4 * rows, 1);
params = [0.45 0.8];
[ll, g, H] = CalvettaLogLik (params, locations, colors);
first = num2cell (1:150:rows);
last = num2cell ((1:150:rows) + 149);
[lls, gs, Hs] = parcellfun (2, @(f, l) loglik_stripe (params, locations, colors, f, l), first, last, ...
                            "UniformOutput", false, "VerboseLevel", 0);
assert (numel (lls), 4);
assert (sum ([lls{:}]), ll, 1e-9 * abs (ll));
assert (sum ([gs{:}], 2), g, 1e-9 * norm (g) + 1e-9);
assert (sum (cat (3, Hs{:}), 3), H, 1e-9 * norm (H));
## Any stripe alone is not the whole.
assert (abs (lls{1} - ll) > 1);
