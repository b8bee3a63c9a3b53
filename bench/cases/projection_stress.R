# Stress-mode layout of a 1000-node network (C = adjacency + 0.05, so that
# neighbours should sit about 1 apart and other pairs about 20) from one
# random start, beside igraph's Kamada-Kawai and graphlayouts' stress
# majorization from the same start. Prints the wall times and the final
# stress sum C^2 (r - 1/C)^2 over all ordered pairs of every layout, also
# after the best uniform rescaling (kk and layout_with_stress aim at graph
# distances, not at 1/C, so their scale alone may cost them).
suppressPackageStartupMessages(library(igraph))
set.seed(1)
n <- 1000
floor_c <- 0.05
A <- matrix(0, n, n)
for (i in 2:n) { j <- sample.int(i - 1, 1); A[i, j] <- A[j, i] <- 1 }
for (e in seq_len(1.5 * n)) { ab <- sample.int(n, 2); A[ab[1], ab[2]] <- A[ab[2], ab[1]] <- 1 }
C <- A + floor_c
diag(C) <- 0
g <- graph_from_adjacency_matrix(A, mode = "undirected")
start <- matrix(runif(2 * n, 0, 20), n)
off <- row(C) != col(C)
stress_of <- function(x) {
  r <- as.matrix(dist(x))[off]
  w <- C[off]^2
  t <- 1 / C[off]
  a <- sum(w * r * t) / sum(w * r^2)
  c(raw = sum(w * (r - t)^2), rescaled = sum(w * (a * r - t)^2))
}

# Sweep limits: 100 (101 sweeps; none converges here) for the race with kk,
# 300 to meet stress majorization's quality.
project <- function(sweeps) {
  r <- .C("network_projection_by_connectivity", C, as.integer(n), as.integer(sweeps), 2L, 0L,
          0L, x = as.double(start), 0L, result = integer(1), PACKAGE = "tarnwick")
  matrix(r$x, n)
}
ours <- function() project(100)
ours_long <- function() project(300)
kk <- function() layout_with_kk(g, coords = start)
# layout_with_stress takes no start layout: its engine, graphlayouts'
# stress_major, run on what layout_with_stress optimises (graph distances D,
# weights 1/D^2) from our start, and on the very objective of ours (targets
# 1/C, weights C^2) as the quality reference.
Dg <- distances(g)
Wg <- 1 / Dg^2
diag(Wg) <- 0
Dc <- 1 / C
diag(Dc) <- 0
Wc <- C^2
stress_graph <- function() graphlayouts:::stress_major(start, Wg, Dg, 500, 1e-4)
stress_same <- function() graphlayouts:::stress_major(start, Wc, Dc, 500, 1e-4)

layouts <- list(start = start, tarnwick = ours(), tarnwick_long = ours_long(), kk = kk(),
                stress_graph = stress_graph(), stress_same = stress_same())
case <- function(sweeps) sprintf("stress layout, n = %d, %d ties, %d sweeps", n, sum(A) / 2, sweeps)
compare(case(101), ours, kk, "igraph layout_with_kk", reps = 3)
compare(case(101), ours, stress_graph, "layout_with_stress engine", reps = 3)
compare(case(301), ours_long, stress_same, "stress_major, same target", reps = 3)
labels <- c(start = "start layout", tarnwick = "tarnwick, 101 sweeps",
            tarnwick_long = "tarnwick, 301 sweeps",
            kk = "igraph layout_with_kk", stress_graph = "layout_with_stress engine (graph dist.)",
            stress_same = "stress majorization on 1/C, C^2")
for (k in names(layouts)) {
  s <- stress_of(layouts[[k]])
  cat(sprintf("  %-42s stress %12.1f | after best rescaling %12.1f\n", labels[[k]], s[["raw"]],
              s[["rescaled"]]))
}
s_ours <- stress_of(layouts$tarnwick)[["raw"]]
s_long <- stress_of(layouts$tarnwick_long)[["raw"]]
s_major <- stress_of(layouts$stress_same)[["raw"]]
cat(sprintf("  stress ratios: tarnwick 101 sweeps / kk %.3f, / stress majorization %.3f; 301 sweeps / stress majorization %.3f\n",
            s_ours / stress_of(layouts$kk)[["raw"]], s_ours / s_major, s_long / s_major))
