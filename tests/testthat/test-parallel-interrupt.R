# An interrupt (SIGINT, as Ctrl-C sends it) during a call whose chunks run on
# a cluster or under multisession stops the call with an error naming the
# function called, and the workers answer the next call: shown on a child R
# process (helper-interrupt.R), interrupted once both workers have started
# their blocks.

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

test_that("an interrupt on a cluster or under multisession stops the call and frees the workers", {
  skip_on_os("windows")
  skip_if_not(has_setsid(), "no setsid to give the child a process group")
  cases <- list(
    # SIGINT to R alone: the master stops its workers itself.
    cluster = list(setup = "cl <- parallel::makeCluster(2)", group = FALSE,
                   call = "current_flow_betweenness(el, cl = cl, progress = FALSE)", after = "TRUE 2"),
    # Ctrl-C in a terminal: the workers are interrupted too.
    terminal = list(setup = "cl <- parallel::makeCluster(2)", group = TRUE,
                    call = "current_flow_betweenness(el, cl = cl, progress = FALSE)", after = "TRUE 2"),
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
