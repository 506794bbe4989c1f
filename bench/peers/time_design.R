# Rscript time_design.R N n DIR: R's sampling package on the design of size n
# over N items with pik proportional to a fixed draw; writes its results to
# DIR for time_design.m to compare, and prints its seconds (NA: it failed;
# up to N = 2000 each the best of three).
suppressMessages(library(sampling))
args <- commandArgs(TRUE)
N <- as.integer(args[1]); n <- as.integer(args[2]); dir <- args[3]
x <- (((1:N) * 7919) %% 1000 + 1) / 1000
pik <- n * x / sum(x)
put <- function(v, name) writeBin(as.double(v), file.path(dir, name))
put(pik, "pik.bin")
seconds <- function(expr) {
  t <- system.time(ok <- tryCatch({ force(expr); TRUE }, error = function(e) FALSE))[["elapsed"]]
  if (ok) t else NA
}
t_work <- seconds(pt <- UPMEpiktildefrompik(pik))
t_pi <- NA; t_pi2 <- NA
if (!is.na(t_work)) {
  put(pt, "working.bin")
  w <- pt / (1 - pt)
  t_pi <- seconds(pi1 <- UPMEpikfromq(UPMEqfromw(w, n)))
  if (!is.na(t_pi)) put(pi1, "pi.bin")
  if (N <= 2000) {
    # The best of three, as ours is a best of several: one run varies with the machine's load.
    for (r in 2:3) t_work <- min(t_work, seconds(UPMEpiktildefrompik(pik)))
    if (!is.na(t_pi)) for (r in 2:3) t_pi <- min(t_pi, seconds(UPMEpikfromq(UPMEqfromw(w, n))))
    t_pi2 <- seconds(pi2 <- UPmaxentropypi2(pik))
    if (!is.na(t_pi2)) {
      put(pi2, "pikl.bin")
      for (r in 2:3) t_pi2 <- min(t_pi2, seconds(UPmaxentropypi2(pik)))
    }
  }
}
cat(t_pi, t_pi2, t_work, "\n")
