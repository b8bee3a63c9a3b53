# A user interrupt (Ctrl-C, SIGINT) during a long call stops it with an R
# error and leaves the session usable: shown on a child R process.

# Runs `setup` (R lines) in a child R, marks the start, runs `call` (an R
# expression that takes well over a few seconds), sends SIGINT three seconds
# after the mark and returns what the child wrote: the call's result or its
# error message, then a small call made after it.
interrupted_in_child <- function(setup, call) {
  lib <- dirname(system.file(package = "tarnwick"))
  out <- tempfile()
  script <- tempfile(fileext = ".R")
  writeLines(c(
    sprintf('.libPaths(c("%s", .libPaths()))', lib),
    "library(tarnwick)",
    setup,
    sprintf('cat("started\\n", file = "%s")', out),
    sprintf("r <- tryCatch({ %s; 'finished' },", call),
    "              error = function(e) conditionMessage(e))",
    "ok <- voltages(matrix(c(0, 1, 0, 1, 0, 1, 0, 1, 0), 3), 1, 3)$resistance",
    sprintf('cat("result:", r, "\\nafter:", ok, "\\n", file = "%s", append = TRUE)', out)),
    script)
  pid <- as.integer(system(sprintf("%s --vanilla %s >/dev/null 2>&1 & echo $!",
                                   file.path(R.home("bin"), "Rscript"), script), intern = TRUE))
  for (i in 1:200) if (file.exists(out)) break else Sys.sleep(0.05)
  Sys.sleep(3)
  tools::pskill(pid, tools::SIGINT)
  for (i in 1:300) {
    if (length(grep("after:", readLines(out, warn = FALSE)))) break
    Sys.sleep(0.1)
  }
  paste(readLines(out, warn = FALSE), collapse = "\n")
}

expect_clean_interrupt <- function(text) {
  expect_no_match(text, "finished")
  expect_match(text, "interrupted by the user")
  expect_match(text, "after: 2")
}

test_that("an interrupt stops a long resistance call cleanly", {
  skip_on_os("windows")
  expect_clean_interrupt(interrupted_in_child(
    c("set.seed(1); n <- 300",
      "w <- matrix(runif(n * n), n); w <- w + t(w); diag(w) <- 0",
      "s <- matrix(1, n, n); s[3, 4] <- s[4, 3] <- -1  # a hostile tie",
      "pairs <- which(upper.tri(w), arr.ind = TRUE)  # all 44,850 pairs: over a minute",
      # Read before the mark, so that the interrupt, sent a few seconds after
      # it, lands inside the compiled call rather than in R code.
      "net <- tarnwick:::read_network(w, signs = s)"),
    "effective_resistance(net, pairs, chunk_size = 1e6, progress = FALSE)"))
})

test_that("an interrupt stops a long stress layout cleanly", {
  skip_on_os("windows")
  # A ring of 3000 nodes with no tolerance: 20,000 sweeps, minutes of work.
  expect_clean_interrupt(interrupted_in_child(
    c("n <- 3000",
      "net <- tarnwick:::read_network(data.frame(from = 1:n, to = c(2:n, 1)))"),
    "project_network(net, sweeps = 20000, tolerance = 0)"))
})
