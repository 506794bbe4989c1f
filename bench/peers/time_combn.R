# Rscript time_combn.R CLASS N K: seconds for combn to make the K x rows
# matrix of all K-subsets of 1..N (CLASS double or int32); the median of up
# to three runs, fewer once 10 s are spent.
args <- commandArgs(trailingOnly = TRUE)
n <- as.integer(args[2])
k <- as.integer(args[3])
x <- if (args[1] == "int32") seq_len(n) else as.numeric(seq_len(n))
times <- c()
while (length(times) < 3 && sum(times) < 10) {
  times <- c(times, system.time(s <- combn(x, k))[["elapsed"]])
  rm(s)
}
cat(sprintf("%.4f\n", median(times)))
