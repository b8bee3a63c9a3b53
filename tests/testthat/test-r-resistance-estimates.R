# kirchhoff_index(accuracy =) and current_flow_closeness(accuracy =): the
# estimates against the exact values, their intervals, the same bits under
# set.seed() and on any number of threads, and the refusals.

# Networks of about 8 ties per node, where the probes take fewer solves
# than the nodes; the sparse trees of `sparse` would take more, and get one
# solve per node (exact values).
estimate_cases <- function() {
  list(random = sparse_case(1500, 44, extra = 6000),
       disconnected = sparse_case(1500, 45, groups = 2, extra = 6000, parallel = 10, loops = 4),
       isolates = sparse_case(1500, 46, isolates = 2, extra = 6000),
       sparse = sparse_case(400, 41))
}

# Whether `x` lies in [lower, upper], give or take the solver's rounding.
within <- function(x, lower, upper) all(lower * (1 - 1e-9) <= x & x <= upper * (1 + 1e-9))

test_that("the estimates lie within accuracy of the exact values and their intervals hold them", {
  for (name in names(estimate_cases())) {
    net <- estimate_cases()[[name]]
    set.seed(5)
    k <- kirchhoff_index(net, engine = "sparse", accuracy = 0.01)
    exact_k <- kirchhoff_index(net, engine = "sparse")
    if (is.infinite(exact_k)) {
      expect_identical(unclass(k), Inf, info = name)
    } else {
      expect_lt(abs(k / exact_k - 1), 0.01)
      ci <- attr(k, "conf.int")
      expect_true(within(exact_k, ci[["lower"]], ci[["upper"]]), info = name)
      expect_lte(ci[["upper"]] - k, 0.01 * k)
      expect_gte(attr(k, "probes"), 32)
      expect_lt(attr(k, "probes"), net$n)
    }
    set.seed(6)
    cl <- current_flow_closeness(net, engine = "sparse", accuracy = 0.02)
    exact_cl <- current_flow_closeness(net, engine = "sparse")
    expect_identical(names(cl), names(exact_cl))
    expect_identical(is.nan(cl), is.nan(exact_cl), info = name)
    ok <- !is.nan(exact_cl)
    # Closeness is the reciprocal of the sum: within 2% of it, the
    # reciprocal is within 2 / 0.98 percent.
    expect_lt(max(abs(cl[ok] / exact_cl[ok] - 1)), 0.02 / 0.98, label = name)
    b <- attr(cl, "conf.int")
    expect_identical(dim(b), c(net$n, 2L))
    expect_true(within(exact_cl[ok], b[ok, "lower"], b[ok, "upper"]), info = name)
    # Probes that would outnumber the nodes give way to one solve per
    # node: exact values, intervals of width 0.
    if (name %in% c("random", "isolates")) expect_lt(attr(cl, "probes"), net$n)
    if (name == "sparse") expect_gte(attr(cl, "probes"), net$n)
    if (attr(cl, "probes") >= net$n) expect_identical(b[ok, "lower"], b[ok, "upper"])
  }
})

test_that("an estimate repeats under set.seed() and on any number of threads", {
  net <- estimate_cases()$disconnected
  old <- set_tarnwick_threads(1)
  on.exit(set_tarnwick_threads(old))
  set.seed(11)
  one <- current_flow_closeness(net, engine = "sparse", accuracy = 0.05)
  set_tarnwick_threads(3)
  set.seed(11)
  three <- current_flow_closeness(net, engine = "sparse", accuracy = 0.05)
  expect_identical(one, three)
  set.seed(12)
  other <- current_flow_closeness(net, engine = "sparse", accuracy = 0.05)
  expect_false(identical(unclass(one), unclass(other)))
})

test_that("small networks get the exact values with intervals of width 0", {
  k <- kirchhoff_index(friendship$ties, accuracy = 0.01)
  expect_equal(unclass(k)[1], kirchhoff_index(friendship$ties), ignore_attr = TRUE)
  expect_identical(unname(attr(k, "conf.int")), rep(unclass(k)[1], 2))
  expect_identical(attr(k, "probes"), 0)
  cl <- current_flow_closeness(friendship$ties, accuracy = 0.01)
  expect_equal(as.vector(cl), as.vector(current_flow_closeness(friendship$ties)))
  expect_identical(attr(cl, "conf.int")[, "lower"], c(cl))
})

test_that("a bad accuracy is refused, and an exact sum too large for memory names accuracy =", {
  net <- estimate_cases()$random
  for (bad in list(0, 1, -0.1, NA_real_, "0.01", c(0.01, 0.02)))
    expect_error(kirchhoff_index(net, engine = "sparse", accuracy = bad), "accuracy must be")
  expect_error(current_flow_closeness(net, accuracy = 2), "accuracy must be")
  exact <- kirchhoff_index(net, engine = "sparse")
  room <- tarnwick:::sparse_memory_gb(net$n, nrow(tarnwick:::sparse_engine_ties(net)))
  old <- options(tarnwick.memory_gb = room + 1e-8)
  on.exit(options(old))
  expect_error(kirchhoff_index(net, engine = "sparse"), "accuracy = \\(a relative error")
  # The estimate's own scratch (its probes' buffers) counts against the
  # limit too: on one thread it fits 10 MB above the engine's own memory.
  options(tarnwick.memory_gb = room + 0.01)
  threads <- set_tarnwick_threads(1)
  on.exit(set_tarnwick_threads(threads), add = TRUE)
  set.seed(1)
  expect_lt(abs(kirchhoff_index(net, engine = "sparse", accuracy = 0.01) /
                  exact - 1), 0.01)
})
