# Rscript time_sample.R N n CALLS DIR: CALLS draws of R's sampling package
# (UPmaxentropy, one sample a call, as a user makes them) on the design of
# size n over N items with pik from the fixed formula of time_design.R;
# writes the inclusion counts to DIR and prints the seconds (NA: it failed).
suppressMessages(library(sampling))
args <- commandArgs(TRUE)
N <- as.integer(args[1]); n <- as.integer(args[2]); calls <- as.integer(args[3]); dir <- args[4]
x <- (((1:N) * 7919) %% 1000 + 1) / 1000
pik <- n * x / sum(x)
set.seed(1)
counts <- numeric(N)
t <- system.time(ok <- tryCatch({
  for (i in 1:calls) counts <- counts + UPmaxentropy(pik)
  TRUE
}, error = function(e) FALSE))[["elapsed"]]
writeBin(as.double(counts), file.path(dir, "counts.bin"))
cat(if (ok) t else NA, "\n")
