# A user interrupt (Ctrl-C, SIGINT) during a long call stops it with an R
# error and leaves the session usable: shown on a child R process
# (helper-interrupt.R), interrupted at the call's first progress report, so
# inside its work. The child runs one thread, so that the work left lasts
# far longer than the interrupt takes to arrive, on any machine.

after_small_call <- "after <- voltages(matrix(c(0, 1, 0, 1, 0, 1, 0, 1, 0), 3), 1, 3)$resistance"

test_that("an interrupt stops long compiled calls cleanly", {
  skip_on_os("windows")
  skip_if_not(has_setsid(), "no setsid to give the child a process group")
  cases <- list(
    # All 1,124,250 pairs of 1,500 nodes with a hostile tie, 200 pairs a
    # chunk: about 0.6 ms a pair on one thread here, over ten minutes; the
    # first chunk's progress (a fraction of a second here, far less than the
    # helper's wait even under the sanitizers) marks the start.
    resistance = list(
      setup = c("set.seed(1); n <- 1500",
                "w <- matrix(0, n, n); w[cbind(1:n, c(2:n, 1))] <- 1",
                "w[cbind(sample(n, 3 * n, TRUE), sample(n, 3 * n, TRUE))] <- 1",
                "w <- pmax(w, t(w)); diag(w) <- 0",
                "s <- matrix(1, n, n); s[3, 4] <- s[4, 3] <- -1",
                "net <- tarnwick:::read_network(w, signs = s)"),
      call = "effective_resistance(net, chunk_size = 200, progress = TRUE)",
      called = "effective_resistance"),
    # A ring of 3,000 nodes (laid out first, the largest component) and a
    # 3-node ring, 5,000 sweeps each with no tolerance: about 12 ms a sweep
    # here, a minute. Progress comes per 1% of a component's sweeps, so the
    # first report (0.6 s here) marks the start with 99% of the work still
    # to come, on any machine.
    layout = list(
      setup = c("n <- 3000",
                "net <- tarnwick:::read_network(data.frame(from = c(1:3, 3 + 1:n),",
                "                                          to = c(2:3, 1, 3 + c(2:n, 1))))"),
      call = "project_network(net, sweeps = 5000, tolerance = 0, progress = TRUE)",
      called = "project_network"))
  for (name in names(cases)) {
    case <- cases[[name]]
    r <- interrupt_child(c("set_tarnwick_threads(1)", case$setup), case$call, after_small_call)
    expect_identical(r$result, "interrupted by the user", label = name)
    expect_identical(r$call, case$called, label = name)
    expect_identical(r$after, "2", label = name)
  }
})
