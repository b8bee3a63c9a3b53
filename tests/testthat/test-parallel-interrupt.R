# An interrupt (SIGINT, as Ctrl-C sends it) during a call whose chunks run on
# a cluster or under multisession returns promptly with an error naming the
# function called, and the workers are free for the next call: shown on a
# child R process.

# `group`: the child leads its own process group and the signal goes to the
# whole group, the child's workers included, as Ctrl-C in a terminal sends it.
interrupt_child <- function(setup, call, group = FALSE) {
  lib <- dirname(system.file(package = "tarnwick"))
  out <- tempfile()
  script <- tempfile(fileext = ".R")
  writeLines(c(
    sprintf('.libPaths(c("%s", .libPaths()))', lib),
    "library(tarnwick)",
    "set.seed(1); n <- 200",
    "w <- matrix(runif(n * n), n); w <- w + t(w); diag(w) <- 0",
    "s <- matrix(1, n, n); s[3, 4] <- s[4, 3] <- -1  # a hostile tie: the general path",
    "pairs <- which(upper.tri(w), arr.ind = TRUE)  # 19,900 pairs: half a minute and more",
    "# All pairs of 600 nodes: far longer than the wait, in one chunk or many.",
    "big <- matrix(0, 600, 600); big[cbind(1:600, c(2:600, 1))] <- 1",
    "big[cbind(sample(600, 1800, TRUE), sample(600, 1800, TRUE))] <- 1",
    "big <- pmax(big, t(big)); diag(big) <- 0",
    "hostile <- matrix(1, 600, 600); hostile[3, 4] <- hostile[4, 3] <- -1",
    setup,
    sprintf('cat("started\\n", file = "%s")', out),
    sprintf("e <- tryCatch({ %s; NULL }, error = identity)", call),
    "caught <- as.numeric(Sys.time())",
    "msg <- if (is.null(e)) 'finished' else conditionMessage(e)",
    "fn <- if (is.null(e)) '' else deparse(conditionCall(e)[[1]])",
    # The next call on the same workers, and the cluster itself.
    "small <- effective_resistance(w[1:12, 1:12], chunk_size = 10, progress = FALSE,",
    "                              cl = if (exists('cl')) cl)",
    "same <- isTRUE(all.equal(small, effective_resistance(w[1:12, 1:12], progress = FALSE,",
    "                                                     cl = NULL)))",
    "raw <- if (exists('cl')) sum(unlist(parallel::clusterCall(cl, function() 1))) else 0",
    sprintf('cat("result:", msg, "\\ncall:", fn, "\\ncaught:", caught, "\\nafter:", same, raw, "\\n", file = "%s", append = TRUE)', out)),
    script)
  pid <- as.integer(system(sprintf("%s%s --vanilla %s >/dev/null 2>&1 & echo $!",
                                   if (group) "setsid " else "",
                                   file.path(R.home("bin"), "Rscript"), script), intern = TRUE))
  for (i in 1:400) if (file.exists(out)) break else Sys.sleep(0.05)
  Sys.sleep(3)
  sent <- as.numeric(Sys.time())
  if (group) system(sprintf("kill -INT -%d", pid)) else tools::pskill(pid, tools::SIGINT)
  for (i in 1:600) {
    if (length(grep("after:", readLines(out, warn = FALSE)))) break
    Sys.sleep(0.1)
  }
  text <- readLines(out, warn = FALSE)
  field <- function(name) {
    trimws(sub(paste0("^", name, ":"), "", grep(paste0("^", name, ":"), text, value = TRUE)))
  }
  list(result = field("result"), call = field("call"),
       delay = as.numeric(field("caught")) - sent, after = field("after"))
}

test_that("an interrupt on a cluster or under multisession returns and frees the workers", {
  skip_on_os("windows")
  cases <- list(
    cluster = list(setup = "cl <- parallel::makeCluster(2)",
                   call = "effective_resistance(big, signs = hostile, chunk_size = 2000, cl = cl, progress = FALSE)",
                   called = "effective_resistance", after = "TRUE 2"),
    terminal = list(setup = "cl <- parallel::makeCluster(2)",
                    call = "effective_resistance(big, signs = hostile, chunk_size = 2000, cl = cl, progress = FALSE)",
                    called = "effective_resistance", after = "TRUE 2", group = TRUE),
    multisession = list(setup = "future::plan(future::multisession, workers = 2)",
                        call = "effective_resistance(big, signs = hostile, progress = FALSE)",
                        called = "effective_resistance", after = "TRUE 0"))
  for (name in names(cases)) {
    if (isTRUE(cases[[name]]$group) && !nzchar(Sys.which("setsid"))) next
    r <- interrupt_child(cases[[name]]$setup, cases[[name]]$call, isTRUE(cases[[name]]$group))
    expect_identical(r$result, "interrupted by the user", label = name)
    # The function called, not the one it called in turn.
    expect_identical(r$call, cases[[name]]$called, label = name)
    # Far sooner than the call would have finished.
    expect_lt(r$delay, 10, label = name)
    expect_identical(r$after, cases[[name]]$after, label = name)
  }
})
