# A user interrupt (Ctrl-C, SIGINT) during a long call stops it with an R
# error and leaves the session usable: shown on a child R process.

test_that("an interrupt stops a long resistance call cleanly", {
  skip_on_os("windows")
  lib <- dirname(system.file(package = "tarnwick"))
  out <- tempfile()
  script <- tempfile(fileext = ".R")
  writeLines(c(
    sprintf('.libPaths(c("%s", .libPaths()))', lib),
    "library(tarnwick)",
    "set.seed(1); n <- 300",
    "w <- matrix(runif(n * n), n); w <- w + t(w); diag(w) <- 0",
    "s <- matrix(1, n, n); s[3, 4] <- s[4, 3] <- -1  # a hostile tie",
    "pairs <- which(upper.tri(w), arr.ind = TRUE)  # all 44,850 pairs: over a minute",
    # Read before the mark, so that the interrupt, sent a few seconds after
    # it, lands inside the compiled call rather than in R code.
    "net <- tarnwick:::read_network(w, signs = s)",
    sprintf('cat("started\\n", file = "%s")', out),
    "r <- tryCatch({ effective_resistance(net, pairs, chunk_size = 1e6, progress = FALSE); 'finished' },",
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
  text <- paste(readLines(out, warn = FALSE), collapse = "\n")
  expect_no_match(text, "finished")
  expect_match(text, "interrupted by the user")
  expect_match(text, "after: 2")
})
