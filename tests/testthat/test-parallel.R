# The chunk runner: identical results under every plan and on a cluster,
# the chunks reproducing the all-sources routines, progress per chunk, and
# a cluster that stays usable after a failed chunk.

parallel_fixture <- function() {
  w <- random_connected(40, 50, 7)
  dimnames(w) <- list(paste0("n", 1:40), paste0("n", 1:40))
  s <- matrix(1, 40, 40); s[1, 2] <- s[2, 1] <- -1; s[5, 9] <- s[9, 5] <- -1
  at <- which(w > 0 & upper.tri(w), arr.ind = TRUE)
  el <- data.frame(from = at[, 1], to = at[, 2], weight = w[at])
  list(w = w, s = s, el = el, pairs = data.frame(source = c(1, 3, 7, 40, 12), sink = c(2, 30, 8, 1, 33)),
       # 4,140 ties: two chunks of current_flow_betweenness()'s ties; 600
       # pairs: three chunks of the sparse engine's pairs.
       grid = igraph::make_lattice(c(46, 46)),
       grid_pairs = cbind(seq(1, 2116, length.out = 600), seq(2116, 2, length.out = 600)))
}

# Every heavy function on the fixture, each cut into several chunks.
heavy_results <- function(f, cl = NULL) {
  list(all_pairs = effective_resistance(f$w, chunk_size = 100, progress = FALSE, cl = cl),
       pair_list = effective_resistance(f$w, f$pairs, signs = f$s, chunk_size = 2,
                                        progress = FALSE, cl = cl),
       matrix = resistance_matrix(f$w, cl = cl),
       flow = current_flow_betweenness(f$w, cl = cl),
       flow_chunks = current_flow_betweenness(f$grid, cl = cl),
       sparse_pairs = effective_resistance(f$grid, round(f$grid_pairs), engine = "sparse",
                                           cl = cl),
       socio_betweenness = geodesic_betweenness(f$w, cl = cl),
       edge_betweenness = geodesic_betweenness(f$el, weighting = "inverse distance", cl = cl),
       distances = shortest_distances(f$el, cl = cl),
       distances_from = shortest_distances(f$el, from = c(40, 3, 3), cl = cl),
       recourse = recourse_betweenness(f$el, penalty = 0.5, cl = cl))
}

test_that("results are identical sequentially, under multisession and on a cluster", {
  f <- parallel_fixture()
  old <- future::plan(future::sequential)
  on.exit(future::plan(old), add = TRUE)
  reference <- heavy_results(f)
  future::plan(future::multisession, workers = 2)
  expect_identical(heavy_results(f), reference)
  future::plan(future::sequential)
  cl <- parallel::makeCluster(2)
  on.exit(parallel::stopCluster(cl), add = TRUE)
  expect_identical(heavy_results(f, cl = cl), reference)
  lib <- dirname(system.file(package = "tarnwick"))
  parallel::clusterCall(cl, function(lib) .libPaths(c(lib, .libPaths())), lib)
  future::plan(future::cluster, workers = cl)
  expect_identical(heavy_results(f), reference)
  future::plan(future::sequential)
  # The cluster is still the user's to use.
  expect_equal(unlist(parallel::clusterCall(cl, function() 6 * 7)), c(42, 42))
})

test_that("chunks of pairs add up to the sparse engine's one run", {
  f <- parallel_fixture()
  p <- round(f$grid_pairs)
  net <- tarnwick:::read_network(f$grid)
  one <- tarnwick:::sparse_resistances(net, p[, 1], p[, 2])
  r <- effective_resistance(f$grid, p, engine = "sparse")
  expect_identical(r$pairs$resistance, one$resistance)
  expect_identical(r$method, "sparse cholesky")
  sums <- tarnwick:::input_tie_sums(net, one$ties)
  expect_equal(r$currents, sums, tolerance = 1e-12)
})

test_that("chunks of ties add up to current_flow_betweenness() in one run", {
  f <- parallel_fixture()
  net <- tarnwick:::read_network(f$grid)
  job <- list(ties = tarnwick:::sparse_engine_ties(net), n = net$n, memory_gb = 1)
  total <- tarnwick:::flow_betweenness_chunk(job, integer(0))$network_ties
  expect_equal(total, 2 * 45 * 46)
  chunks <- tarnwick:::flow_tie_chunks(total)
  expect_length(chunks, 2)
  whole <- tarnwick:::flow_betweenness_chunk(job, seq_len(total))
  parts <- Reduce(tarnwick:::add_flow_chunk,
                  lapply(chunks, function(k) tarnwick:::flow_betweenness_chunk(job, k)))
  expect_equal(parts$node, whole$node, tolerance = 1e-12)
  expect_equal(parts$tie, whole$tie, tolerance = 1e-12)
  expect_equal(parts$failed, 0)
})

test_that("source chunks reproduce the all-sources routines", {
  f <- parallel_fixture()
  edges <- tarnwick:::as_edges(tarnwick:::read_network(f$el), keep = "positive")
  small <- f$w[1:16, 1:16]
  small_el <- f$el[f$el$from <= 16 & f$el$to <= 16, ]
  small_edges <- tarnwick:::as_edges(tarnwick:::read_network(small_el, vertices = 16),
                                     keep = "positive")
  for (tolerance in c("relative", "total")) {
    # Up to 16 nodes make one chunk: the very routines' results.
    full <- tarnwick:::betweenness_geodesic_full_socio_impl(small, 0L, tolerance)
    b <- geodesic_betweenness(small, tolerance = tolerance, pairs = "ordered", tie_matrix = TRUE)
    expect_identical(unname(b$tie), full$tie)
    expect_identical(unname(b$node), full$node)
    full <- tarnwick:::betweenness_geodesic_full_impl(small_edges, 16, 1L, tolerance)
    b <- geodesic_betweenness(small_el, weighting = "inverse distance", tolerance = tolerance,
                              vertices = 16, pairs = "ordered")
    expect_identical(b$edge$betweenness, full$edge)
    expect_identical(unname(b$node), full$node)
    # Recourse per listed edge (read one way), over the number of pairs:
    # the normaliser of the registered routine's unweighted sums.
    small_one_way <- tarnwick:::as_edges(tarnwick:::read_network(small_el, vertices = 16,
                                                                 directed = TRUE))
    expect_identical(recourse_betweenness(small_el, penalty = 2, tolerance = tolerance,
                                          vertices = 16, directed = TRUE,
                                          normalized = TRUE)$recourse,
                     tarnwick:::recourse_betweenness_full_impl(small_one_way, 16, 0L, 2,
                                                               tolerance))
    # Several chunks: the same sums, added in another order.
    full <- tarnwick:::betweenness_geodesic_full_impl(edges, 40, 0L, tolerance)
    b <- geodesic_betweenness(f$el, tolerance = tolerance, pairs = "ordered")
    expect_equal(b$edge$betweenness, full$edge, tolerance = 1e-13)
    expect_equal(unname(b$node), full$node, tolerance = 1e-13)
    # Raw sums: the registered routine's values times its normaliser, each
    # tie's two directions summed and halved (one count per unordered pair).
    given <- tarnwick:::given_ties(tarnwick:::read_network(f$el), "positive")
    for (k in 0:1) {
      full <- tarnwick:::recourse_betweenness_full_impl(edges, 40, k, Inf, tolerance) *
        tarnwick:::recourse_sums_impl(edges, 40, k, Inf, tolerance)$normaliser
      expect_equal(recourse_betweenness(f$el, penalty = Inf, tolerance = tolerance,
                                        weighting = c("none", "inverse distance")[k + 1])$recourse,
                   (full[given$row] + full[given$partner]) / 2, tolerance = 1e-13)
    }
  }
  expect_identical(unname(shortest_distances(f$el)), t(tarnwick:::dijkstra_all_impl(edges, 40)))
})

test_that("each heavy function reports progress once per chunk", {
  f <- parallel_fixture()
  old <- options(progressr.enable = TRUE)
  on.exit(options(old), add = TRUE)
  # 780 pairs in chunks of 100; 40 sources in chunks of 16; 3 sources;
  # recourse over all pairs runs its sources together.
  cases <- list(
    list(quote(effective_resistance(f$w, chunk_size = 100, progress = FALSE)), 8),
    list(quote(resistance_matrix(f$w)), 1),
    list(quote(current_flow_closeness(f$w)), 1),
    list(quote(kirchhoff_index(f$w)), 1),
    list(quote(geodesic_betweenness(f$w)), 3),
    list(quote(shortest_distances(f$el)), 3),
    list(quote(shortest_distances(f$el, from = 1:3)), 1),
    list(quote(geodesic_closeness(f$el)), 3),
    list(quote(harmonic_closeness(f$el, mode = "in")), 3),
    list(quote(recourse_betweenness(f$el, penalty = 1)), 1),
    list(quote(effective_resistance(f$grid, round(f$grid_pairs), engine = "sparse")), 3),
    list(quote(current_flow_betweenness(f$grid)), 2))
  for (case in cases)
    expect_identical(progress_steps(eval(case[[1]])), as.double(seq_len(case[[2]])), label = deparse(case[[1]]))
  # Under multisession the workers' updates reach this session too.
  future::plan(future::multisession, workers = 2)
  on.exit(future::plan(future::sequential), add = TRUE)
  expect_setequal(progress_steps(geodesic_betweenness(f$el)), 1:3)
  future::plan(future::sequential)
  # progress = TRUE shows them with the registered handlers.
  expect_equal(progress_steps(shortest_distances(f$el, progress = TRUE), registered = TRUE),
               1:3)
})

test_that("a failed chunk names the function called and leaves the cluster usable", {
  cl <- parallel::makeCluster(2)
  on.exit(parallel::stopCluster(cl), add = TRUE)
  fails_on_two <- function(job, chunk) if (2 %in% chunk) stop("chunk two failed") else sum(chunk)
  caller <- quote(geodesic_betweenness(w))
  err <- tryCatch(tarnwick:::run_chunks(list(1, 2, 3, 4), fails_on_two, NULL, cl = cl,
                                        caller = caller), error = identity)
  expect_match(conditionMessage(err), "chunk two failed")
  expect_identical(conditionCall(err), caller)
  expect_identical(tarnwick:::run_chunks(list(1, 2:3, 4), function(job, chunk) job * sum(chunk),
                                         10, cl = cl),
                   list(10, 50, 40))
  expect_equal(unlist(parallel::clusterCall(cl, function() 1)), c(1, 1))
  expect_error(effective_resistance(matrix(1, 3, 3), cl = "two workers"),
               "cl must be a cluster")
})

test_that("an error in the network names the user's function, not the runner", {
  err <- tryCatch(resistance_matrix(random_connected(5, 2, 1), progress = FALSE,
                                    cl = list(1, 2)), error = identity)
  expect_match(conditionMessage(err), "cl must be a cluster")
  expect_identical(tarnwick:::run_chunks(list(), "distance_chunk", NULL), list())
})

test_that("a worker's thread share counts its machine's cores, not the 1 futures set", {
  old <- future::plan(future::multisession, workers = 2)
  on.exit(future::plan(old), add = TRUE)
  # On the worker availableCores() says 1 (mc.cores); here it sees the machine.
  on_worker <- future::value(future::future(tarnwick:::worker_thread_share(2),
                                            packages = "tarnwick"))
  expect_identical(on_worker, max(1L, as.integer(parallelly::availableCores() %/% 2)))
  expect_identical(tarnwick:::worker_thread_share(1e6), 1L)
})

test_that("the stress layout reports its progress from the library, per sweep", {
  old <- options(progressr.enable = TRUE)
  on.exit(options(old), add = TRUE)
  # Two components that no plane layout fits exactly (all their distances
  # 1), and an isolated node.
  w <- matrix(0, 10, 10)
  w[1:5, 1:5] <- 1
  w[6:9, 6:9] <- 1
  diag(w) <- 0
  steps <- progress_steps(xy <- project_network(w, sweeps = 40, tolerance = 0))
  expect_identical(dim(xy), c(10L, 2L))
  # Rising in hundredths of a component, sweep by sweep, to all three.
  expect_gt(length(steps), 40)
  expect_true(all(diff(steps) > 0))
  expect_equal(tail(steps, 1), 300)
  # The same layout with progress off; afterwards the reports go nowhere.
  expect_identical(project_network(w, sweeps = 40, tolerance = 0), xy)
  expect_null(tarnwick:::native_progress_hook$report)
  expect_silent(tarnwick:::native_progress(1))
})

test_that("a job's tie and sign matrices travel as their ties, rebuilt bit for bit", {
  w <- random_connected(120, 300, 3)
  w[1, 2] <- w[2, 1] <- Inf
  w[3, 4] <- NaN
  w[5, 6] <- -0
  s <- matrix(1, 120, 120); s[7, 8] <- s[8, 7] <- -1
  dense <- matrix(runif(120 * 120), 120)
  job <- list(impl = "get_resistances_running_impl", w = w, s = s, dense = dense,
              small = matrix(0, 3, 3), sources = 1:5)
  packed <- tarnwick:::packed_job(job)
  expect_s3_class(packed$w, "tarnwick_packed_matrix")
  expect_s3_class(packed$s, "tarnwick_packed_matrix")
  # A matrix of mostly other values goes as it is.
  expect_identical(packed$dense, dense)
  expect_lt(length(serialize(packed$w, NULL)), length(serialize(w, NULL)) / 4)
  unpacked <- tarnwick:::unpacked_job(packed)
  expect_identical(unpacked, job)
  expect_identical(1 / unpacked$w[5, 6], -Inf)
  # End to end: the pairs of a 120-node network with a hostile tie on a
  # cluster, against this process.
  cl <- parallel::makeCluster(2)
  on.exit(parallel::stopCluster(cl), add = TRUE)
  w <- random_connected(120, 300, 4)
  expect_identical(effective_resistance(w, signs = s, chunk_size = 3000, progress = FALSE, cl = cl),
                   effective_resistance(w, signs = s, chunk_size = 3000, progress = FALSE))
})
