# recourse_betweenness_full on a random directed network of 200 nodes and
# 800 edges (integer lengths 1..4, so equal-length routes are exact ties)
# against the transcription of the defining procedure (the test oracle, one
# linear-scan search per source, destination and edge on a shortest path),
# for p = +Inf and p = 1. The transcription runs once per penalty.
source("bench/peers/peers.R")
so <- load_transcription_peer("recourse_transcription.cpp")
n <- 200L; E <- 800L
set.seed(26)
tails <- sample.int(n, E, TRUE) - 1L
heads <- sample.int(n, E, TRUE) - 1L
w <- 1 / sample(1:4, E, TRUE)
for (p in c(Inf, 1)) {
  ours <- function() .C("recourse_betweenness_full", c(tails, heads), weights = w,
                        values = double(E), n, E, 0L, p, PACKAGE = "tarnwick", NAOK = TRUE)
  t_ours <- time_median(ours, 5)
  t_peer <- system.time(
    peer <- .C("transcription_recourse_full", c(tails, heads), weights = w, values = double(E),
               n, E, 0L, p, NAOK = TRUE))[["elapsed"]]
  a <- ours()
  stopifnot(identical(a$weights, w), identical(peer$weights, w),
            isTRUE(all.equal(a$values, peer$values, tolerance = 1e-12)))
  cat(sprintf("%-58s tarnwick %9.4f s | %-26s %9.4f s | ratio %9.2e\n",
              sprintf("recourse_betweenness_full, n = %d, E = %d, p = %g", n, E, p), t_ours,
              "transcription (1 run)", t_peer, t_ours / t_peer))
}
