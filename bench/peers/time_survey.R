# Rscript time_survey.R N n REPLICATES DIR: the survey statistician's job in
# R: sizes to inclusion probabilities, the maximum-entropy design's working
# probabilities and joint inclusion probabilities, one sample with its
# Horvitz-Thompson total and Sen-Yates-Grundy variance, then REPLICATES
# samples each with its total and SYG standard error; by R's sampling
# package and, for the estimates, by R's survey package on the same samples
# and pi_ij. Writes the population, the first sample and every result to
# DIR for time_survey.m, and prints each step's seconds: targets, working,
# pikl, one draw, its estimate, the replicates' draws, their estimates by
# sampling, then survey's estimate of the one sample and of the replicates
# (NA where a step failed).
suppressMessages({
  library(sampling)
  library(survey)
})
args <- commandArgs(TRUE)
N <- as.integer(args[1]); n <- as.integer(args[2]); reps <- as.integer(args[3]); dir <- args[4]
set.seed(2028)
x <- exp(rnorm(N))
y <- 3 * x * (1 + 0.25 * rnorm(N)) + 2
put <- function(v, name) writeBin(as.double(v), file.path(dir, name))
put(x, "x.bin"); put(y, "y.bin")
seconds <- function(expr) {
  t <- system.time(ok <- tryCatch({ force(expr); TRUE }, error = function(e) FALSE))[["elapsed"]]
  if (ok) t else NA
}
# A short step's seconds a call, over as many calls as fill about half a
# second: system.time counts milliseconds.
per_call <- function(f) {
  calls <- 1
  repeat {
    t <- system.time(for (i in 1:calls) f())[["elapsed"]]
    if (t >= 0.5 || calls >= 1e5) return(t / calls)
    calls <- calls * 10
  }
}
pik <- inclusionprobabilities(x, n)
t_targets <- per_call(function() inclusionprobabilities(x, n))
put(pik, "pik.bin")
# UPMEpiktildefrompik fails on pik = 1 (NaN in its steps): the free units
# alone, as a user must.
working <- function(pik) {
  free <- pik > 0 & pik < 1
  w <- pik
  w[free] <- UPMEpiktildefrompik(pik[free])
  w
}
t_working <- seconds(wp <- working(pik))
put(wp, "working.bin")
t_pikl <- seconds(pikl <- UPmaxentropypi2(pik))
# One sample, and its estimate from the pi_ij of its own units.
syg <- function(s) {
  c(HTestimator(y[s], pik[s]), varHT(y[s], pikl[s, s], 2))
}
t_sample <- seconds(s <- which(UPmaxentropy(pik) == 1))
put(s, "units.bin")
put(pikl[s, s], "pikl.bin")
one <- syg(s)
t_estimate <- per_call(function() syg(s))
put(c(one, varHT(y[s], pikl[s, s], 1)), "estimate.bin")
# The replicates: the draws, then each one's total and SYG variance, by
# sampling and by survey (the same draws and pi_ij).
t_draws <- seconds(draws <- lapply(1:reps, function(r) which(UPmaxentropy(pik) == 1)))
t_replicates <- seconds(replicates <- t(sapply(draws, syg)))
put(replicates, "replicates.bin")
put(unlist(draws), "draws.bin")
# ppsmat's default tolerance (1e-4) sets the smaller entries of its weighted
# matrix to zero, an approximation of survey's own: 0 keeps them all.
design_of <- function(s, variance, tolerance = 0) {
  svydesign(id = ~1, fpc = ~pik, data = data.frame(y = y[s], pik = pik[s]), pps = ppsmat(pikl[s, s], tolerance = tolerance),
            variance = variance)
}
total_of <- function(s, variance, tolerance = 0) {
  est <- svytotal(~y, design_of(s, variance, tolerance))
  c(coef(est), SE(est))
}
yg <- total_of(s, "YG")
t_survey <- per_call(function() total_of(s, "YG"))
put(c(yg, total_of(s, "HT"), total_of(s, "YG", 1e-4)), "survey.bin")
t_survey_replicates <- seconds(survey_replicates <- t(sapply(draws, total_of, variance = "YG")))
put(survey_replicates, "survey_replicates.bin")
cat(t_targets, t_working, t_pikl, t_sample, t_estimate, t_draws, t_replicates, t_survey, t_survey_replicates, "\n")
