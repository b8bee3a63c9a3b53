# Recourse betweenness over all pairs on random directed networks of n nodes
# and 4n edges (integer lengths 1..4, so equal-length routes are exact ties),
# p = +Inf. At n = 200 against the transcription of the defining procedure
# (the test oracle: one linear-scan search per source, destination and edge
# on a shortest path; run once per penalty, p = +Inf and p = 1). Then, at n =
# 200, 400, 600 and 800, the first registered entry point (the finite mark
# where no detour exists) beside the *_tol routine R calls (+Inf there,
# relative rule), and the growth exponent of each fitted to those times.
# Last, the *_tol routine at n = 600, 1,200 and 2,000 on BENCH_THREADS
# threads (default 8) beside one thread, the values checked identical, and
# the growth exponent of each.
source("bench/peers/peers.R")
so <- load_transcription_peer("recourse_transcription.cpp")
network <- function(n, E = 4L * n) {
  set.seed(26)
  list(n = n, E = E, ends = c(sample.int(n, E, TRUE), sample.int(n, E, TRUE)) - 1L,
       w = 1 / sample(1:4, E, TRUE))
}
first_entry <- function(g, p) {
  .C("recourse_betweenness_full", g$ends, weights = g$w, values = double(g$E), g$n, g$E, 0L, p,
     PACKAGE = "tarnwick", NAOK = TRUE)
}
tol_routine <- function(g, p) {
  .C("recourse_betweenness_full_tol", g$ends, weights = g$w, values = double(g$E), g$n, g$E, 0L,
     p, 1L, PACKAGE = "tarnwick", NAOK = TRUE)
}

g <- network(200L)
for (p in c(Inf, 1)) {
  t_ours <- time_median(function() first_entry(g, p), 5)
  t_peer <- system.time(
    peer <- .C("transcription_recourse_full", g$ends, weights = g$w, values = double(g$E), g$n,
               g$E, 0L, p, NAOK = TRUE))[["elapsed"]]
  a <- first_entry(g, p)
  stopifnot(identical(a$weights, g$w), identical(peer$weights, g$w),
            identical(a$values, peer$values))
  cat(sprintf("%-58s tarnwick %9.4f s | %-26s %9.4f s | ratio %9.2e\n",
              sprintf("recourse_betweenness_full, n = %d, E = %d, p = %g", g$n, g$E, p), t_ours,
              "transcription (1 run)", t_peer, t_ours / t_peer))
}

sizes <- c(200L, 400L, 600L, 800L)
times <- t(vapply(sizes, function(n) {
  g <- network(n)
  first <- first_entry(g, Inf)$values
  ours <- tol_routine(g, Inf)$values
  # The two differ only where no detour exists (and the relative rule
  # equals the total one on integer lengths).
  stopifnot(identical(is.infinite(ours), first > 1e300),
            identical(ours[is.finite(ours)], first[is.finite(ours)]))
  t <- c(time_median(function() first_entry(g, Inf), 3),
         time_median(function() tol_routine(g, Inf), 3))
  cat(sprintf("%-58s tarnwick %9.4f s | %-26s %9.4f s | ratio %7.3f\n",
              sprintf("recourse_betweenness_full_tol, n = %d, E = %d", n, 4L * n), t[2],
              "first entry point", t[1], t[2] / t[1]))
  t
}, numeric(2)))
slope <- function(t) unname(coef(lm(log(t) ~ log(sizes)))[2])
cat(sprintf("growth exponent over n = %s: first entry point %.2f, *_tol routine %.2f\n",
            paste(sizes, collapse = ", "), slope(times[, 1]), slope(times[, 2])))

all_threads <- as.integer(Sys.getenv("BENCH_THREADS", "8"))
sizes <- c(600L, 1200L, 2000L)
old <- set_tarnwick_threads(1)
times <- t(vapply(sizes, function(n) {
  g <- network(n)
  set_tarnwick_threads(1)
  one <- tol_routine(g, Inf)$values
  t_one <- time_median(function() tol_routine(g, Inf), 3)
  set_tarnwick_threads(all_threads)
  stopifnot(identical(tol_routine(g, Inf)$values, one))
  t_many <- time_median(function() tol_routine(g, Inf), 3)
  cat(sprintf("%-58s tarnwick %9.4f s | %-26s %9.4f s | ratio %7.3f\n",
              sprintf("recourse_betweenness_full_tol, n = %d, %d threads", n, all_threads),
              t_many, "1 thread", t_one, t_many / t_one))
  c(t_one, t_many)
}, numeric(2)))
set_tarnwick_threads(old)
cat(sprintf("growth exponent over n = %s: 1 thread %.2f, %d threads %.2f\n",
            paste(sizes, collapse = ", "), slope(times[, 1]), all_threads, slope(times[, 2])))
