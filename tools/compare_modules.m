% Every function of two builds side by side in one session, in interleaved
% rounds, on 1 and on 8 threads: a large call of each, its median over the
% rounds, and the second build's over the first's. The first build's
% modules are copied under other names first, X.mex as XBefore.mex, into a
% folder put on the path beside the second build:
%   mkdir before && for f in OLD/mex/*.mex; do cp $f before/$(basename $f .mex)Before.mex; done
%   octave-cli --no-history --path NEW/mex --path before tools/compare_modules.m
% Set `rounds` (5) first to change the rounds.
1;

function seconds = timed(f)
  t0 = tic;
  f();
  seconds = toc(t0);
end

if !exist("rounds", "var")
  rounds = 5;
end
rand("seed", 11); randn("seed", 11);
p40 = 0.05 + 0.9 * rand(40, 1);
pd = rand(2000, 1);
pik = OrrimundInclusion(rand(3000, 1), 300);
n = 2e6;
loc = (1:n)';
col = randi(7, n, 1);
shuffled = loc(randperm(n));
field = CalvettaSample([0.45 0.8], loc(1:4e5), col(1:4e5), 20, 1);
ranked = Orrimund(1:40, 4, [])(1:5e4, :);
calls = {
  "Orrimund S and P, 40 choose 5", "Orrimund", @(f) f(1:40, 5, p40)
  "OrrimundRows 10^6 rows of 40 choose 6", "OrrimundRows", @(f) f(1:40, 6, p40, 123457, 1e6)
  "OrrimundCount, 10^4 calls", "OrrimundCount", @(f) arrayfun(@(k) f(uint64(100), k), mod(1:1e4, 16))
  "OrrimundRank of 5 10^4 rows", "OrrimundRank", @(f) f(40, ranked)
  "OrrimundInclusion pi and pi_ij, d = 2000", "OrrimundInclusion", @(f) f(pd, 200)
  "OrrimundWorking, d = 3000", "OrrimundWorking", @(f) f(pik, 300)
  "OrrimundSample 10^4 draws, d = 2000", "OrrimundSample", @(f) f(pd, 200, 1e4, 7)
  "Calvetta 2e6 items, shuffled", "Calvetta", @(f) f([0.4 -0.3], shuffled, col)
  "CalvettaLogLik 2e6 items", "CalvettaLogLik", @(f) f([0.4 -0.3], loc, col)
  "CalvettaSample 4e5 items, 10 sweeps", "CalvettaSample", @(f) f([0.45 0.8], loc(1:4e5), col(1:4e5), 10, 3)
  "CalvettaFit 4e5 items", "CalvettaFit", @(f) f(loc(1:4e5), field)
  "CalvettaFit 2e4 items, Bootstrap 10", "CalvettaFit", @(f) f(loc(1:2e4), field(1:2e4), "Bootstrap", 10)
};
threads = [1 8];
saved = getenv("OMP_NUM_THREADS");
times = nan(rows(calls), numel(threads), 2, rounds);
for r = 1:rounds
  for c = 1:rows(calls)
    for t = 1:numel(threads)
      setenv("OMP_NUM_THREADS", num2str(threads(t)));
      order = [1 2];
      if mod(r + c, 2)
        order = [2 1];
      end
      for side = order
        name = calls{c, 2};
        if side == 1
          name = [name "Before"];
        end
        f = str2func(name);
        times(c, t, side, r) = timed(@() calls{c, 3}(f));
      end
    end
  end
end
setenv("OMP_NUM_THREADS", saved);
printf("%-44s %7s %11s %11s %7s\n", "call", "threads", "before ms", "after ms", "ratio");
for c = 1:rows(calls)
  for t = 1:numel(threads)
    before = median(squeeze(times(c, t, 1, :)));
    after = median(squeeze(times(c, t, 2, :)));
    printf("%-44s %7d %11.2f %11.2f %7.3f\n", calls{c, 1}, threads(t), 1000 * before, 1000 * after, after / before);
  end
end
