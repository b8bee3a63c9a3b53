# effective_resistance(): the path it takes, its agreement with the entry
# points, chunks, the progress bar and a cluster.

ring_network <- function(n, seed) {
  set.seed(seed)
  w <- matrix(0, n, n, dimnames = list(paste0("p", 1:n), paste0("p", 1:n)))
  for (i in 1:n) { j <- i %% n + 1; w[i, j] <- w[j, i] <- runif(1, 0.5, 2) }
  for (e in 1:n) { ab <- sample.int(n, 2); w[ab[1], ab[2]] <- w[ab[2], ab[1]] <- runif(1, 0.5, 2) }
  w
}

test_that("the general path serves every network and agrees with the pseudo-inverse", {
  w <- ring_network(12, 1)
  fast <- effective_resistance(w, currents = "matrix")
  expect_equal(fast$method, "general")
  expect_equal(nrow(fast$pairs), 66)
  R <- pinv_resistance(unname(w))
  expect_equal(fast$pairs$resistance,
               R[cbind(match(fast$pairs$source, rownames(w)), match(fast$pairs$sink, rownames(w)))],
               tolerance = 1e-9)
  s <- matrix(1, 12, 12); s[1, 2] <- s[2, 1] <- -1
  general <- effective_resistance(w, signs = s)
  expect_equal(general$method, "general")
  expect_equal(general$pairs$resistance, fast$pairs$resistance, tolerance = 1e-9)
  directed <- w; directed[1, 2] <- 3 * directed[1, 2]
  d <- effective_resistance(directed)
  expect_equal(d$method, "general")
  expect_equal(nrow(d$pairs), 12 * 11)
  expect_equal(dimnames(fast$currents$friend), dimnames(w))
})

test_that("chunks and a two-worker cluster give the results of one call", {
  w <- ring_network(10, 2)
  s <- matrix(1, 10, 10); s[3, 4] <- s[4, 3] <- -1
  pairs <- data.frame(source = c("p1", "p2", "p5", "p7", "p9"), sink = c("p6", "p3", "p10", "p1", "p2"))
  whole <- effective_resistance(w, pairs, signs = s)
  chunked <- effective_resistance(w, pairs, signs = s, chunk_size = 2)
  expect_equal(chunked, whole)
  cl <- parallel::makeCluster(2)
  on.exit(parallel::stopCluster(cl))
  spread <- effective_resistance(w, pairs, signs = s, chunk_size = 2, cl = cl)
  expect_equal(spread, whole)
  spread_fast <- effective_resistance(w, pairs, chunk_size = 2, cl = cl)
  expect_equal(spread_fast, effective_resistance(w, pairs))
})

test_that("a progress bar runs between chunks", {
  w <- ring_network(8, 3)
  # progressr's default bar writes to the message stream.
  out <- capture.output(r <- effective_resistance(w, chunk_size = 5, progress = TRUE),
                        type = "message")
  expect_true(any(grepl("100%", out)))
  expect_equal(nrow(r$pairs), 28)
})
