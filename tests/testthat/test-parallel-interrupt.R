# An interrupt (SIGINT, as Ctrl-C sends it) during a call whose chunks run on
# a cluster or under multisession stops the call with an error naming the
# function called, and the workers answer the next call: shown on a child R
# process (helper-interrupt.R), interrupted once both workers have started
# their blocks (or, for the moments of a call, seconds after it begins).

# All 1,999,000 pairs of a 2,000-node network with a hostile tie, in two
# chunks, one per worker: half an hour of one core's work per chunk, so each
# block lasts minutes even on a machine of many fast cores. The library
# checks for an interrupt between pairs, and the one step it cannot cut (the
# factorisation of a 2,000 x 2,000 matrix) takes well under a second. What a
# worker receives is the tie list, a fraction of the n x n matrices.
long_pairs_setup <- c(
  "set.seed(1); n <- 2000",
  "big <- matrix(0, n, n); big[cbind(1:n, c(2:n, 1))] <- 1",
  "big[cbind(sample(n, 3 * n, TRUE), sample(n, 3 * n, TRUE))] <- 1",
  "big <- pmax(big, t(big)); diag(big) <- 0",
  "hostile <- matrix(1, n, n); hostile[3, 4] <- hostile[4, 3] <- -1",
  "set.seed(2); w <- matrix(runif(144), 12); w <- w + t(w); diag(w) <- 0")
long_pairs_call <- function(cl = FALSE) {
  paste("effective_resistance(big, signs = hostile, chunk_size = 1e6, progress = FALSE,",
        "engine = 'dense'", if (cl) ", cl = cl)" else ")")
}
make_cluster <- "cl <- parallel::makeCluster(2)"

# After the interrupt: a small call on the same workers, checked against one
# in this process, and (on a cluster) a raw call on every worker. Had the
# workers gone on with their blocks, this would wait minutes and more, far
# past the helper's wait; had a message been cut or left unread, the raw
# call would fail or read a stale value.
workers_answer <- c(
  "on <- if (exists('cl')) cl",
  "small <- effective_resistance(w, chunk_size = 10, progress = FALSE, cl = on)",
  "same <- isTRUE(all.equal(small, effective_resistance(w, progress = FALSE)))",
  "raw <- if (exists('cl')) sum(unlist(parallel::clusterCall(cl, function() 1))) else 0",
  "after <- paste(same, raw)")

multisession <- "future::plan(future::multisession, workers = 2)"

test_that("an interrupt under multisession stops the call and frees the workers", {
  skip_on_os("windows")
  skip_if_not(has_setsid(), "no setsid to give the child a process group")
  # SIGINT to R alone (an IDE), or to the whole process group (a terminal's
  # Ctrl-C, which reaches the workers too, at the same moment).
  for (group in c(FALSE, TRUE)) {
    label <- if (group) "terminal" else "R alone"
    r <- interrupt_child(c(long_pairs_setup, multisession), long_pairs_call(), workers_answer,
                         workers = 2L, group = group)
    expect_identical(r$result, "interrupted by the user", label = label)
    # The function called, not the one it called in turn.
    expect_identical(r$call, "effective_resistance", label = label)
    expect_identical(r$after, "TRUE 0", label = label)
  }
})

test_that("a cluster or plan answers after an interrupt at any moment of the call", {
  skip_on_os("windows")
  skip_if_not(has_setsid(), "no setsid to give the child a process group")
  # SIGINT seconds after the call begins: while it reads the network and
  # cuts the pairs, while a new cluster's workers load the package, while the
  # blocks go out, while the workers work. Wherever the interrupt lands, the
  # workers must answer. The terminal's Ctrl-C (to the process group) is
  # tried on a cluster: a multisession worker takes interrupts as R does
  # until its first block reaches it.
  cases <- rbind(expand.grid(delay = c(0.5, 2), on = c("cluster", "multisession"),
                             group = FALSE, stringsAsFactors = FALSE),
                 data.frame(delay = c(0.5, 2), on = "cluster", group = TRUE))
  for (k in seq_len(nrow(cases))) {
    on <- cases$on[k]
    label <- sprintf("%s, %s s%s", on, cases$delay[k], if (cases$group[k]) ", terminal" else "")
    r <- interrupt_child(c(long_pairs_setup, if (on == "cluster") make_cluster else multisession),
                         long_pairs_call(cl = on == "cluster"), workers_answer, at_call = TRUE,
                         delay = cases$delay[k], group = cases$group[k])
    expect_identical(r$result, "interrupted by the user", label = label)
    expect_true(r$call %in% c("", "effective_resistance"), label = label)
    expect_identical(r$after, if (on == "cluster") "TRUE 2" else "TRUE 0", label = label)
  }
})

test_that("a cl = cluster answers after an interrupt to R alone or a terminal's Ctrl-C", {
  skip_on_os("windows")
  skip_if_not(has_setsid(), "no setsid to give the child a process group")
  # The terminal's Ctrl-C reaches the workers too, at the same moment.
  for (group in c(FALSE, TRUE)) {
    label <- if (group) "terminal" else "R alone"
    r <- interrupt_child(c(long_pairs_setup, make_cluster), long_pairs_call(cl = TRUE),
                         workers_answer, workers = 2L, group = group)
    expect_identical(r$result, "interrupted by the user", label = label)
    expect_identical(r$call, "effective_resistance", label = label)
    expect_identical(r$after, "TRUE 2", label = label)
  }
})

test_that("a cluster left busy by an interrupted call is refused until it is free", {
  skip_on_os("windows")
  # What an interrupted call leaves when a block would not stop in time: a
  # future still running on the cluster (here one that sleeps ten minutes).
  # The next call on that cluster fails at once, before it sends anything
  # (the busy worker would answer it with the stale value); another cluster
  # is not held up.
  unfinished <- tarnwick:::unfinished
  cl <- parallel::makeCluster(1)
  pid <- parallel::clusterCall(cl, Sys.getpid)[[1]]
  on.exit({
    unfinished$futures <- NULL
    tools::pskill(pid, tools::SIGKILL)
    parallel::stopCluster(cl)
  }, add = TRUE)
  busy <- future::cluster(quote(Sys.sleep(600)), substitute = FALSE, globals = FALSE,
                          workers = cl)
  unfinished$futures <- list(busy)
  unfinished$on <- cl
  w <- matrix(c(0, 1, 1, 1, 0, 1, 1, 1, 0), 3)
  err <- tryCatch(effective_resistance(w, chunk_size = 1, progress = FALSE, cl = cl),
                  error = identity)
  expect_match(conditionMessage(err), "still busy with an interrupted call.*must be restarted")
  expect_identical(deparse(conditionCall(err)[[1]]), "effective_resistance")
  other <- parallel::makeCluster(1)
  on.exit(parallel::stopCluster(other), add = TRUE)
  expect_equal(effective_resistance(w, chunk_size = 1, progress = FALSE, cl = other),
               effective_resistance(w, progress = FALSE))
  # Once the busy worker is gone (its cluster stopped by the user), a new
  # cluster answers: the lost future is collected, not left in the way.
  tools::pskill(pid, tools::SIGKILL)
  fresh <- parallel::makeCluster(1)
  on.exit(parallel::stopCluster(fresh), add = TRUE)
  expect_equal(effective_resistance(w, chunk_size = 1, progress = FALSE, cl = fresh),
               effective_resistance(w, progress = FALSE))
  expect_null(unfinished$futures)
})
