# All pairs of a connected sparse network (400 nodes, 1600 ties) through
# get_resistances_fast_symmetric_c, against networkx's
# edge_current_flow_betweenness_centrality (the unit-current tie currents
# over all pairs, timed inside python around that call alone) and against a
# direct dense transcription of the per-pair procedure (R's vectorised n x n
# operations; timed on a subset of pairs and scaled to all of them).
set.seed(4)
n <- 400
n_ties <- 1600
w <- matrix(0, n, n)
for (i in 2:n) { j <- sample.int(i - 1, 1); w[i, j] <- w[j, i] <- runif(1, 0.5, 2) }
while (sum(w[upper.tri(w)] > 0) < n_ties) {
  ab <- sample.int(n, 2)
  if (w[ab[1], ab[2]] == 0) w[ab[1], ab[2]] <- w[ab[2], ab[1]] <- runif(1, 0.5, 2)
}
signs <- matrix(1, n, n)
# Unordered pairs, as networkx sums them.
up <- which(upper.tri(w), arr.ind = TRUE)
src <- as.integer(up[, 1] - 1)
snk <- as.integer(up[, 2] - 1)
P <- length(src)

fast <- function(s = src, t = snk) {
  out <- NULL
  invisible(capture.output(
    out <- .C("get_resistances_fast_symmetric_c", w, signs, as.integer(n), s, t, length(s),
              R = double(length(s)), Q = double(length(s)), s9 = double(n * n), double(n * n),
              s11 = double(n * n), double(n * n), s13 = double(n * n), double(n * n),
              L0 = double((n - 1)^2), L1 = double((n - 1)^2), L2 = double((n - 1)^2),
              PACKAGE = "tarnwick")))
  out
}

# The dense procedure per pair, as written: voltages from two columns of the
# chosen inverse, R, the n x n current matrices, three divisions and six sums.
dense <- function(res, s, t) {
  L <- list(matrix(res$L0, n - 1), matrix(res$L1, n - 1), matrix(res$L2, n - 1))
  absw <- abs(w)
  sums <- replicate(6, matrix(0, n, n), simplify = FALSE)
  G <- matrix(0, n, n)
  R <- double(length(s))
  for (p in seq_along(s)) {
    a <- s[p]; b <- t[p]
    g <- if (a != 0 && b != 0) 0 else if ((a == 0 && b == 1) || (a == 1 && b == 0)) 2 else 1
    red <- function(m) ifelse(m < g, m, m - 1) + 1
    keep <- setdiff(0:(n - 1), g)
    v <- numeric(n)
    v[keep + 1] <- L[[g + 1]][red(keep), red(a)] - L[[g + 1]][red(keep), red(b)]
    R[p] <- max(0, v) - min(0, v)
    D <- outer(v, v, "-")
    E <- absw * D * (D > 0)
    G[] <- 0
    sums[[1]] <- sums[[1]] + E; sums[[2]] <- sums[[2]] + G
    E <- E / sqrt(R[p]); G <- G / sqrt(R[p])
    sums[[5]] <- sums[[5]] + E; sums[[6]] <- sums[[6]] + G
    E <- E / sqrt(R[p]); G <- G / sqrt(R[p])
    sums[[3]] <- sums[[3]] + E; sums[[4]] <- sums[[4]] + G
  }
  list(R = R, s9 = sums[[1]])
}

t_fast <- time_median(fast, reps = 3)
res <- fast()

# networkx, timed inside python; its values checked against argument 9 plus
# its transpose (a constant factor apart).
python <- "/usr/bin/python3"
edges <- which(upper.tri(w) & w > 0, arr.ind = TRUE)
script <- tempfile(fileext = ".py")
writeLines(c(
  "import time, statistics, warnings",
  "warnings.simplefilter('ignore')",
  "import networkx as nx",
  "G = nx.Graph()",
  sprintf("G.add_edge(%d, %d, weight=%.17g)", edges[, 1] - 1, edges[, 2] - 1, w[edges]),
  "times = []",
  "for rep in range(3):",
  "    t0 = time.perf_counter()",
  "    b = nx.edge_current_flow_betweenness_centrality(G, normalized=False, weight='weight')",
  "    times.append(time.perf_counter() - t0)",
  "print(statistics.median(times))",
  "for (u, v), x in b.items():",
  "    print(min(u, v), max(u, v), repr(x))"), script)
out <- system2(python, script, stdout = TRUE, stderr = FALSE)
t_nx <- as.numeric(out[1])
nx_vals <- read.table(text = out[-1])
s9 <- matrix(res$s9, n)
ours <- (s9 + t(s9))[cbind(nx_vals[, 1] + 1, nx_vals[, 2] + 1)]
factor <- ours / nx_vals[, 3]
stopifnot(max(abs(factor / median(factor) - 1)) < 1e-8)
cat(sprintf("%-58s tarnwick %9.4f s | %-26s %9.4f s | ratio %7.3f\n",
            sprintf("all %d pairs, n = %d, %d ties", P, n, n_ties), t_fast,
            "networkx ecfb (in python)", t_nx, t_fast / t_nx))

# The dense transcription on a subset of pairs, scaled to all pairs.
subset <- seq(1, P, length.out = 400)
t_sub <- system.time(d <- dense(res, src[subset], snk[subset]))[["elapsed"]]
part <- fast(src[subset], snk[subset])
stopifnot(isTRUE(all.equal(d$R, part$R)), isTRUE(all.equal(as.vector(d$s9), part$s9)))
t_dense <- t_sub * P / length(subset)
cat(sprintf("%-58s tarnwick %9.4f s | %-26s %9.4f s | ratio %7.3f\n",
            sprintf("all %d pairs, n = %d, %d ties", P, n, n_ties), t_fast,
            "dense transcription (R)*", t_dense, t_fast / t_dense))
cat(sprintf("  * timed on %d pairs (%.2f s) and scaled to %d\n", length(subset), t_sub, P))
