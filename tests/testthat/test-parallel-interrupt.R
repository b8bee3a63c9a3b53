# An interrupt (SIGINT, as Ctrl-C sends it) during a call whose chunks run on
# a cluster or under multisession stops the call with an error naming the
# function called, and the workers answer the next call: shown on a child R
# process (helper-interrupt.R), interrupted once both workers have started
# their blocks (or, for the moments of a call, seconds after it begins).

# Current-flow betweenness of a 600 x 600 grid (360,000 nodes, 719,400
# ties) by the sparse engine: a solve and a sort of tens of milliseconds per
# tie, hours of one core's work in 16 chunks, so each worker's block (8
# chunks) lasts minutes even on a machine of many fast cores. The ties
# travel as an edge list (a few MB).
long_flow_setup <- c(
  "side <- 600; id <- matrix(seq_len(side^2), side)",
  "el <- data.frame(from = c(id[-side, ], id[, -side]), to = c(id[-1, ], id[, -1]))",
  "set.seed(2); w <- matrix(runif(144), 12); w <- w + t(w); diag(w) <- 0")

# After the interrupt: a small call on the same workers, checked against one
# in this process, and (on a cluster) a raw call on every worker.
workers_answer <- c(
  "on <- if (exists('cl')) cl",
  "small <- effective_resistance(w, chunk_size = 10, progress = FALSE, cl = on)",
  "same <- isTRUE(all.equal(small, effective_resistance(w, progress = FALSE)))",
  "raw <- if (exists('cl')) sum(unlist(parallel::clusterCall(cl, function() 1))) else 0",
  "after <- paste(same, raw)")

test_that("an interrupt under multisession stops the call and frees the workers", {
  skip_on_os("windows")
  skip_if_not(has_setsid(), "no setsid to give the child a process group")
  cases <- list(
    multisession = list(setup = "future::plan(future::multisession, workers = 2)", group = FALSE,
                        call = "current_flow_betweenness(el, progress = FALSE)", after = "TRUE 0"))
  for (name in names(cases)) {
    case <- cases[[name]]
    r <- interrupt_child(c(long_flow_setup, case$setup), case$call, workers_answer,
                         workers = 2L, group = case$group)
    expect_identical(r$result, "interrupted by the user", label = name)
    # The function called, not the one it called in turn.
    expect_identical(r$call, "current_flow_betweenness", label = name)
    # Both workers answered: had they gone on with their blocks, this would
    # have waited minutes and more, far past the helper's wait.
    expect_identical(r$after, case$after, label = name)
  }
})

# All 1,999,000 pairs of a 2,000-node network with a hostile tie, in two
# chunks, one per worker: half an hour of one core's work per chunk. What a
# worker receives is the tie list, a fraction of the n x n matrices.
long_pairs_setup <- c(
  "set.seed(1); n <- 2000",
  "big <- matrix(0, n, n); big[cbind(1:n, c(2:n, 1))] <- 1",
  "big[cbind(sample(n, 3 * n, TRUE), sample(n, 3 * n, TRUE))] <- 1",
  "big <- pmax(big, t(big)); diag(big) <- 0",
  "hostile <- matrix(1, n, n); hostile[3, 4] <- hostile[4, 3] <- -1",
  "set.seed(2); w <- matrix(runif(144), 12); w <- w + t(w); diag(w) <- 0",
  "cl <- parallel::makeCluster(2)")

test_that("a cluster answers after an interrupt at any moment of the call", {
  skip_on_os("windows")
  skip_if_not(has_setsid(), "no setsid to give the child a process group")
  call <- paste("effective_resistance(big, signs = hostile, chunk_size = 1e6, cl = cl,",
                "progress = FALSE, engine = 'dense')")
  # SIGINT to R alone, seconds after the call begins: while it reads the
  # network and cuts the pairs, while the blocks go out, while the workers
  # work. Wherever the interrupt lands, the cluster must answer.
  for (delay in c(0.5, 2)) {
    label <- sprintf("%s s", delay)
    r <- interrupt_child(long_pairs_setup, call, workers_answer, at_call = TRUE, delay = delay)
    expect_identical(r$result, "interrupted by the user", label = label)
    expect_true(r$call %in% c("", "effective_resistance"), label = label)
    expect_identical(r$after, "TRUE 2", label = label)
  }
})

test_that("a cl = cluster answers after an interrupt to R alone or a terminal's Ctrl-C", {
  skip_on_os("windows")
  skip_if_not(has_setsid(), "no setsid to give the child a process group")
  for (group in c(FALSE, TRUE)) {
    r <- interrupt_child(c(long_flow_setup, "cl <- parallel::makeCluster(2)"),
                         "current_flow_betweenness(el, cl = cl, progress = FALSE)", workers_answer,
                         workers = 2L, group = group)
    expect_identical(r$result, "interrupted by the user", label = if (group) "terminal" else "R alone")
    expect_identical(r$call, "current_flow_betweenness")
    expect_identical(r$after, "TRUE 2")
  }
})
