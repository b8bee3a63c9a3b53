# Path results the size of the answer: distances written by the kernel into
# the matrix returned, closeness summed per source, betweenness and
# recourse one row per tie, and memory estimates that follow the kernels.

test_that("distances and closeness are the same in one call and in chunks", {
  # progress = TRUE runs the chunks; their bars are not shown here.
  old <- options(progressr.handlers = list(progressr::handler_void))
  on.exit(options(old), add = TRUE)
  set.seed(11)
  el <- data.frame(from = sample.int(60, 200, TRUE), to = sample.int(60, 200, TRUE),
                   weight = runif(200, 0.5, 2))
  el <- rbind(el, data.frame(from = 61, to = 62, weight = 1))  # a part apart
  d <- shortest_distances(el)
  # progress = TRUE runs the rows in chunks of sources.
  expect_identical(shortest_distances(el, progress = TRUE), d)
  expect_true(all(is.infinite(d[1:60, 61:62])) && d[61, 62] == 1)
  rows <- c(62, 5, 5, 1)
  cols <- c(3, 61, 1)
  expect_identical(shortest_distances(el, from = rows, to = cols), d[rows, cols, drop = FALSE])
  expect_identical(shortest_distances(el, from = rows, to = cols, progress = TRUE),
                   d[rows, cols, drop = FALSE])
  named <- data.frame(from = paste0("v", el$from), to = paste0("v", el$to), weight = el$weight)
  expect_identical(dimnames(shortest_distances(named, from = "v5", to = c("v1", "v62"))),
                   list("v5", c("v1", "v62")))
  for (mode in c("out", "in", "all")) {
    for (normalized in c(FALSE, TRUE)) {
      info <- paste(mode, normalized)
      cl <- geodesic_closeness(el, mode = mode, normalized = normalized, directed = TRUE)
      h <- harmonic_closeness(el, mode = mode, normalized = normalized, directed = TRUE)
      expect_identical(geodesic_closeness(el, mode = mode, normalized = normalized,
                                          directed = TRUE, progress = TRUE), cl, info = info)
      expect_identical(harmonic_closeness(el, mode = mode, normalized = normalized,
                                          directed = TRUE, progress = TRUE), h, info = info)
      # The definitions over the distance matrix.
      dm <- shortest_distances(el, directed = TRUE)
      if (mode == "in") dm <- t(dm)
      if (mode == "all") dm <- pmin(dm, t(dm), shortest_distances(el))
      diag(dm) <- Inf
      reached <- rowSums(is.finite(dm))
      ref <- 1 / rowSums(ifelse(is.finite(dm), dm, 0)) * (if (normalized) reached else 1)
      ref[reached == 0] <- NaN
      expect_equal(cl, ref, tolerance = 1e-14, info = info)
      expect_equal(h, rowSums(1 / dm) / (if (normalized) 61 else 1), tolerance = 1e-14,
                   info = info)
    }
  }
})

test_that("recourse values come one row per tie, the mean of its directions", {
  set.seed(5)
  el <- data.frame(from = c(1, 2, 3, 4, 1, 2, 5), to = c(2, 3, 4, 1, 3, 5, 6),
                   weight = c(1, 2, 1, 0.5, 1, 1, 3))
  both <- rbind(el, data.frame(from = el$to, to = el$from, weight = el$weight))
  m <- nrow(el)
  for (penalty in c(0.5, Inf)) {
    one_way <- recourse_betweenness(both, penalty = penalty, directed = TRUE)$recourse
    r <- recourse_betweenness(el, penalty = penalty)
    expect_equal(r[c("from", "to", "weight")], el, ignore_attr = TRUE)
    expect_equal(r$recourse, (one_way[1:m] + one_way[m + 1:m]) / 2)
    expect_equal(recourse_betweenness(el, penalty = penalty, normalized = TRUE)$recourse,
                 r$recourse / (6 * 5 / 2))
    # One pair and one source: each tie carries its direction's value.
    pair <- recourse_betweenness(both, 1, 4, penalty = penalty, directed = TRUE)$recourse
    expect_equal(recourse_betweenness(el, 1, 4, penalty = penalty)$recourse,
                 pair[1:m] + pair[m + 1:m])
    table <- recourse_betweenness(both, 2, penalty = penalty, directed = TRUE)
    expect_equal(recourse_betweenness(el, 2, penalty = penalty),
                 table[1:m, ] + table[m + 1:m, ])
  }
  # The 6-4 tie is the only way to node 6: removing it leaves no detour.
  expect_true(is.infinite(recourse_betweenness(el)$recourse[7]))
})

test_that("memory estimates follow the kernels, refusing before anything large", {
  old <- options(tarnwick.memory_gb = 2)
  on.exit(options(old))
  threads <- get_tarnwick_threads()
  on.exit(set_tarnwick_threads(threads), add = TRUE)
  set_tarnwick_threads(2)
  # Betweenness of 100,000 nodes and 800,000 listed ties in O(n + ties):
  # well under 2 GB, where one n x n matrix alone takes 80 GB.
  est <- tarnwick:::paths_memory_impl("betweenness", 1e5, 8e5)
  expect_lt(est$bytes, 0.5e9)
  expect_gt(est$scratch, 0)
  # More threads, more buffers, a larger share (where the machine, or a
  # check's core limit, lets the count rise).
  set_tarnwick_threads(4)
  if (get_tarnwick_threads() > 2)
    expect_gt(tarnwick:::paths_memory_impl("betweenness", 1e5, 8e5)$scratch, est$scratch)
  # The distance matrix of one source is one row.
  expect_lt(tarnwick:::paths_memory_impl("distances", 1e5, 8e5, 1, 1e5)$bytes, 0.2e9)
  # 50,000 nodes in a ring: the tie matrix only on request, refused first.
  ring <- data.frame(from = 1:50000, to = c(2:50000, 1))
  expect_error(geodesic_betweenness(ring, tie_matrix = TRUE),
               "^geodesic_betweenness\\(\\) would need about 60(\\.[0-9])? GB of memory, more than the 2 GB")
  expect_error(shortest_distances(ring), "^shortest_distances\\(\\) would need about 40(\\.[0-9])? GB")
  # The clustering ratios of 46,000 nodes sum over their ties: no n x n.
  set.seed(2)
  big <- data.frame(from = sample.int(46000, 1e5, TRUE), to = sample.int(46000, 1e5, TRUE))
  options(tarnwick.memory_gb = 0.5)
  r <- clustering_ratios(big)
  expect_equal(nrow(r), 46000)
  expect_equal(sum(r$out_strength), 2e5 - sum(big$from == big$to))  # a loop counts once
  # Strengths whose products overflow need the dense sums: then refused.
  big$weight <- c(1e300, rep(1, 1e5 - 1))
  expect_error(clustering_ratios(big), "^clustering_ratios\\(\\) would need about 5[0-9](\\.[0-9])? GB")
  # Beyond 46,340 nodes too, where n x n no longer fits one vector.
  big$weight <- NULL
  r <- clustering_ratios(big, vertices = 60000)
  expect_equal(nrow(r), 60000)
  expect_equal(sum(r$out_strength), 2e5 - sum(big$from == big$to))
  # Components and clustering coefficients ask their kernels too: at a limit
  # below what they hold they are refused, naming themselves, with
  # estimates of tens of MB.
  options(tarnwick.memory_gb = 0.001)
  expect_error(network_components(big), "^network_components\\(\\) would need about 0\\.00[2-9]")
  for (type in c("local", "barrat", "global"))
    expect_error(clustering_coefficients(big, type),
                 "^clustering_coefficients\\(\\) would need about 0\\.0[0-9]*[1-9]")
  options(tarnwick.memory_gb = 0.5)
  expect_equal(sum(network_components(big)$csize), max(big))
})
