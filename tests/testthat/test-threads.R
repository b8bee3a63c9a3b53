# The thread setting, and the threaded routines: identical results on 1, 2
# and 7 threads, and a failure inside a worker thread reaching R as an error.

with_threads <- function(n, code) {
  old <- set_tarnwick_threads(n)
  on.exit(set_tarnwick_threads(old))
  code
}

# Directed with random strengths, undirected, and whole-number lengths
# (many routes of equal length); large enough for many chunks of sources.
threaded_networks <- function() {
  set.seed(11)
  n <- 120
  directed <- data.frame(from = sample.int(n, 700, TRUE), to = sample.int(n, 700, TRUE),
                         weight = runif(700, 0.1, 3))
  directed <- directed[directed$from != directed$to, ]
  undirected_w <- random_connected(n, 250, seed = 12)
  ties <- data.frame(from = sample.int(n, 600, TRUE), to = sample.int(n, 600, TRUE),
                     weight = 1 / sample(1:3, 600, TRUE))
  ties <- ties[ties$from != ties$to, ]
  list(directed = directed, undirected = undirected_w, equal_lengths = ties)
}

test_that("the setting is read back, validated and restored", {
  old <- get_tarnwick_threads()
  on.exit(set_tarnwick_threads(old))
  expect_true(is.integer(old) && old >= 1L)
  # Never above the limits (2 under R CMD check).
  want <- as.integer(min(3, tarnwick:::thread_limit()))
  expect_identical(set_tarnwick_threads(3), old)
  expect_identical(get_tarnwick_threads(), want)
  for (bad in list(0, -1, 2.5, NA, "2", c(1, 2)))
    expect_error(set_tarnwick_threads(bad), "whole number of at least 1", info = format(bad))
  expect_identical(get_tarnwick_threads(), want)
  expect_error(.C("tarnwick_threads_c", 1L, 0L, PACKAGE = "tarnwick"),
               "^tarnwick_threads_c: thread count \\(argument 2\\) is 0")
})

test_that("the default comes from the option, the environment and the limits", {
  rows <- list(
    list(opt = 5, env = "", omp = "", check = "", want = 5),
    list(opt = NULL, env = "4", omp = "", check = "", want = 4),
    list(opt = 6, env = "4", omp = "", check = "", want = 6),
    list(opt = 6, env = "", omp = "3", check = "", want = 3),
    list(opt = 6, env = "", omp = "", check = "TRUE", want = 2),
    list(opt = 6, env = "", omp = "", check = "false", want = 6),
    list(opt = "junk", env = "4", omp = "", check = "", want = 4),
    list(opt = NULL, env = "", omp = "1", check = "", want = 1))
  for (r in rows) {
    withr_env <- c(TARNWICK_THREADS = r$env, OMP_THREAD_LIMIT = r$omp,
                   `_R_CHECK_LIMIT_CORES_` = r$check)
    saved <- Sys.getenv(names(withr_env), unset = NA)
    old_opt <- options(tarnwick.threads = r$opt)
    do.call(Sys.setenv, as.list(withr_env))
    got <- tarnwick:::default_threads()
    options(old_opt)
    for (v in names(saved))
      if (is.na(saved[[v]])) Sys.unsetenv(v) else do.call(Sys.setenv, as.list(saved[v]))
    expect_identical(got, r$want, info = paste(names(r), unlist(lapply(r, format)), collapse = " "))
  }
  # Without any of them: half the cores, at least 1.
  old_opt <- options(tarnwick.threads = NULL)
  saved <- Sys.getenv(c("TARNWICK_THREADS", "OMP_THREAD_LIMIT", "_R_CHECK_LIMIT_CORES_"),
                      unset = NA)
  Sys.unsetenv(names(saved))
  cores <- if (requireNamespace("parallelly", quietly = TRUE))
    parallelly::availableCores() else parallel::detectCores()
  got <- tarnwick:::default_threads()
  options(old_opt)
  for (v in names(saved)) if (!is.na(saved[[v]])) do.call(Sys.setenv, as.list(saved[v]))
  expect_identical(got, max(1, floor(unname(cores) / 2)))
})

test_that("threaded routines give identical results on 1, 2 and 7 threads", {
  nets <- threaded_networks()
  calls <- list(
    distances = function(net) shortest_distances(net),
    betweenness = function(net) geodesic_betweenness(net),
    betweenness_total = function(net) geodesic_betweenness(net, tolerance = "total"),
    betweenness_weighted = function(net) geodesic_betweenness(net, weighting = "inverse distance"),
    clustering = function(net) clustering_ratios(net),
    recourse = function(net) recourse_betweenness(net),
    recourse_penalised = function(net) recourse_betweenness(net, penalty = 0.5, tolerance = "total",
                                                            weighting = "inverse distance"))
  for (net_name in names(nets)) for (call_name in names(calls)) {
    f <- calls[[call_name]]
    one <- with_threads(1, f(nets[[net_name]]))
    for (t in c(2, 7))
      expect_identical(with_threads(t, f(nets[[net_name]])), one,
                       info = paste(net_name, call_name, t, "threads"))
  }
})

test_that("all-pairs resistances are identical on 1, 2 and 7 threads", {
  w <- random_connected(60, 120, seed = 13)
  run <- function() effective_resistance(w, progress = FALSE)
  one <- with_threads(1, run())
  expect_equal(nrow(one$pairs), 60 * 59 / 2)
  for (t in c(2, 7))
    expect_identical(with_threads(t, run()), one, info = paste(t, "threads"))
})

test_that("directed resistances are identical on 1, 2 and 7 threads", {
  # Ties one way only, others of different strengths in the two directions,
  # and a separate part holding a pair the literal passes leave unsettled,
  # whose sink no tie leads to (Inf on every thread count).
  set.seed(14)
  w <- random_connected(50, 100, seed = 14)
  up <- which(upper.tri(w) & w > 0)
  pick <- runif(length(up))
  w[up[pick < 0.3]] <- 0
  w[up[pick > 0.6]] <- w[up[pick > 0.6]] * runif(sum(pick > 0.6), 0.2, 3)
  stuck <- matrix(0, 5, 5)
  stuck[cbind(c(1, 2, 3, 3, 5), c(3, 4, 2, 4, 2))] <- c(6, 8, 8, 8, 6)
  w <- rbind(cbind(w, matrix(0, 50, 5)), cbind(matrix(0, 5, 50), stuck))
  pairs <- rbind(which(upper.tri(w[1:50, 1:50]), arr.ind = TRUE), c(51, 55))
  run <- function() {
    warned <- NULL
    r <- withCallingHandlers(effective_resistance(w, pairs = pairs, progress = FALSE),
                             warning = function(cond) {
                               warned <<- c(warned, conditionMessage(cond))
                               invokeRestart("muffleWarning")
                             })
    list(result = r, warned = warned)
  }
  one <- with_threads(1, run())
  expect_null(one$warned)
  expect_identical(one$result$pairs$resistance[nrow(pairs)], Inf)
  expect_true(all(is.finite(one$result$pairs$resistance[-nrow(pairs)])))
  for (t in c(2, 7))
    expect_identical(with_threads(t, run()), one, info = paste(t, "threads"))
})

test_that("a failure inside a worker thread reaches R as an error", {
  # Kind 3: an allocation too large in a worker; kind 4: a matrix library
  # error in a worker. The session goes on afterwards.
  if (!nzchar(Sys.getenv("TARNWICK_SANITIZED")))
    expect_error(.C("tarnwick_force_error_c", 3L, PACKAGE = "tarnwick"),
                 "^tarnwick_force_error_c: out of memory$")
  expect_error(.C("tarnwick_force_error_c", 4L, PACKAGE = "tarnwick"),
               "^tarnwick_force_error_c: error in the matrix library")
  expect_identical(with_threads(2, shortest_distances(matrix(c(0, 1, 1, 0), 2))),
                   matrix(c(0, 1, 1, 0), 2))
})
