# Runs the benchmark cases (all, or those whose file names match the
# arguments): Rscript bench/run.R [pattern ...]
source("bench/lib.R")
args <- commandArgs(trailingOnly = TRUE)
cases <- sort(list.files("bench/cases", pattern = "\\.R$", full.names = TRUE))
if (length(args)) cases <- cases[Reduce(`|`, lapply(args, grepl, x = basename(cases)))]
blas_line()
for (case in cases) {
  cat("==", basename(case), "==\n")
  source(case, local = new.env())
}
