# 2,000 pairs of a directed network of 200 nodes (a connected sparse
# network, average degree 8, where a third of the ties run one way only and
# another third have different conductances in the two directions):
# get_resistances_c, whose directed passes are solved from one factorisation
# with rank-one corrections, against the literal procedure (one LU solve of
# order n - 2 per pass, through solve_volts_notsymmetric_c), timed on a
# subset of the pairs and scaled.
set.seed(200)
n <- 200
w <- matrix(0, n, n)
for (i in 2:n) { j <- sample.int(i - 1, 1); w[i, j] <- w[j, i] <- runif(1, 0.5, 2) }
while (sum(w > 0) / 2 < 4 * n) {
  ab <- sample.int(n, 2); w[ab[1], ab[2]] <- w[ab[2], ab[1]] <- runif(1, 0.5, 2)
}
ties <- which(upper.tri(w) & w > 0, arr.ind = TRUE)
kind <- sample(3, nrow(ties), replace = TRUE)
one_way <- ties[kind == 1, , drop = FALSE]
w[one_way[, 2:1]] <- 0
unequal <- ties[kind == 2, , drop = FALSE]
w[unequal] <- w[unequal] * runif(nrow(unequal), 0.3, 3)
signs <- matrix(1, n, n)
P <- 2000
src <- sample.int(n, P, replace = TRUE) - 1L
snk <- as.integer((src + sample.int(n - 1, P, replace = TRUE)) %% n)
nn <- n * n

ours <- function() {
  res <- NULL
  capture.output(res <- .C("get_resistances_c", w, signs, as.integer(n), as.integer(src),
                           as.integer(snk), as.integer(P), resistances = double(P),
                           fidelities = double(P), double(nn), double(nn), double(nn),
                           double(nn), double(nn), double(nn), PACKAGE = "tarnwick"))
  res
}
subset <- 40
pick <- seq(1, P, length.out = subset)
literal_R <- numeric(subset)
literal_subset <- function() {
  for (k in seq_along(pick))
    literal_R[k] <<- .C("solve_volts_notsymmetric_c", w, signs, as.integer(n), src[pick[k]],
                        snk[pick[k]], resistance = 0, fidelity = 0, volts = double(n),
                        totals = double(n), PACKAGE = "tarnwick")$resistance
}
t_ours <- time_median(ours, reps = 3)
t_sub <- time_median(literal_subset, reps = 1)
R_ours <- ours()$resistances
cat(sprintf("network: n = %d, %d asymmetric pairs; max relative difference to the literal solve on %d pairs %.2e\n",
            n, sum(w != t(w)) / 2, subset, max(abs(R_ours[pick] / literal_R - 1))))
t_literal <- t_sub * P / subset
cat(sprintf("%-58s tarnwick %9.4f s | %-26s %9.2f s | ratio %7.4f\n",
            sprintf("get_resistances_c, directed, %d pairs, n = %d", P, n), t_ours,
            sprintf("literal (%d pairs x %.0f)", subset, P / subset), t_literal, t_ours / t_literal))

# Peak memory: O(n^2), the same for 200 pairs as for 2,000.
setup <- sprintf("w <- matrix(c(%s), %d); n <- %dL; nn <- n * n; src <- c(%s); snk <- c(%s)",
                 paste(sprintf("%.17g", w), collapse = ","), n, n,
                 paste(src, collapse = ","), paste(snk, collapse = ","))
run <- function(p) sprintf(paste(
  'invisible(capture.output(.C("get_resistances_c", w, matrix(1, n, n), n, as.integer(src[1:%d]),',
  'as.integer(snk[1:%d]), %dL, double(%d), double(%d), double(nn), double(nn), double(nn),',
  'double(nn), double(nn), double(nn), PACKAGE = "tarnwick")))'), p, p, p, p, p)
cat(sprintf("peak memory (MB, whole R process): 200 pairs %.1f, %d pairs %.1f\n",
            peak_memory_mb(setup, run(200)), P, peak_memory_mb(setup, run(P))))

# Threads: all pairs (or the first BENCH_DIRECTED_PAIRS of them, spread
# over the upper triangle) of directed networks of 200, 400 and 800 nodes,
# 4 ties per node (a third one way only, a third of unequal directions),
# through get_resistances_c on 1 thread and on BENCH_THREADS threads
# (default 8); the results must be identical.
directed_network <- function(n, seed) {
  set.seed(seed)
  w <- matrix(0, n, n)
  for (i in 2:n) { j <- sample.int(i - 1, 1); w[i, j] <- w[j, i] <- runif(1, 0.5, 2) }
  while (sum(w > 0) / 2 < 2 * n) {
    ab <- sample.int(n, 2); w[ab[1], ab[2]] <- w[ab[2], ab[1]] <- runif(1, 0.5, 2)
  }
  ties <- which(upper.tri(w) & w > 0, arr.ind = TRUE)
  kind <- sample(3, nrow(ties), replace = TRUE)
  w[ties[kind == 1, 2:1, drop = FALSE]] <- 0
  unequal <- ties[kind == 2, , drop = FALSE]
  w[unequal] <- w[unequal] * runif(nrow(unequal), 0.3, 3)
  w
}
many <- as.integer(Sys.getenv("BENCH_THREADS", "8"))
limit <- as.numeric(Sys.getenv("BENCH_DIRECTED_PAIRS", "Inf"))
sizes <- as.integer(strsplit(Sys.getenv("BENCH_DIRECTED_SIZES", "200,400,800"), ",")[[1]])
old <- set_tarnwick_threads(1)
for (n in sizes) {
  w <- directed_network(n, n)
  up <- which(upper.tri(w), arr.ind = TRUE)
  if (nrow(up) > limit) up <- up[round(seq(1, nrow(up), length.out = limit)), , drop = FALSE]
  run <- function() tarnwick:::get_resistances_impl(w, matrix(1, n, n), up[, 1], up[, 2])
  set_tarnwick_threads(1)
  t_one <- time_median(function() one <<- run(), 1)
  set_tarnwick_threads(many)
  t_many <- time_median(function() res <<- run(), 1)
  stopifnot(identical(res, one))
  cat(sprintf("%-58s tarnwick %9.2f s | %-26s %9.2f s | ratio %7.3f\n",
              sprintf("directed, %d pairs, n = %d, %d threads", nrow(up), n, many), t_many,
              "the same on 1 thread", t_one, t_many / t_one))
}
set_tarnwick_threads(old)
