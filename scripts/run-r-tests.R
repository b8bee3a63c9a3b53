# Runs the R tests against the package installed in lib/ and ends with a
# line "testthat: N passed, N failed"; exits non-zero on any failure.
.libPaths(c(Sys.getenv("TARNWICK_LIB", file.path(getwd(), "lib")), .libPaths()))
suppressPackageStartupMessages(library(testthat))
library(tarnwick)
filter <- Sys.getenv("TARNWICK_TEST_FILTER", "")
results <- testthat::test_dir("tests/testthat", reporter = "summary",
                              filter = if (nzchar(filter)) filter else NULL,
                              stop_on_failure = FALSE, load_package = "none")
df <- as.data.frame(results)
failed <- sum(df$failed) + sum(df$error)
passed <- sum(df$nb) - sum(df$failed) - sum(df$skipped)
cat(sprintf("testthat: %d passed, %d failed\n", passed, failed))
quit(status = if (failed > 0) 1 else 0)
