# The conductance system the electrical routines solve, and the way back
# from its results to the network's nodes and ties.
#
# Three transformations keep the routines on inputs they solve well:
# - Nodes joined by an infinite tie (in either direction) are merged into
#   one node: they sit at one voltage, resistance 0 apart, and the other
#   ties keep their conductances between the merged nodes (parallel ties
#   add). The current on an infinite tie is not determined by the network:
#   it is NA.
# - The conductances are divided by 2^k, k the even exponent nearest below
#   the largest finite conductance, so that a network's results do not
#   depend on its unit: division by a power of two is exact, and so are the
#   scalings back (resistances by 2^k, currents at 1 volt by 2^-k, currents
#   weighted by sqrt(R) by 2^-(k/2)).
# - Fewer than 3 nodes are padded with isolated nodes, which carry no
#   current and change no resistance, since the routines need 3.

# The merged node (1 to g) of each node: nodes joined through infinite ties
# share one.
infinite_tie_groups <- function(w) {
  n <- nrow(w)
  group <- seq_len(n)
  at <- which(is.infinite(w) & row(w) != col(w), arr.ind = TRUE)
  if (!nrow(at)) return(group)
  # Label propagation over the infinite ties: each pass gives both ends the
  # smaller label, until no label changes.
  repeat {
    low <- pmin(group[at[, 1]], group[at[, 2]])
    before <- group
    group[at[, 1]] <- pmin(group[at[, 1]], low)
    group[at[, 2]] <- pmin(group[at[, 2]], low)
    group <- group[group]
    if (identical(group, before)) break
  }
  match(group, unique(group))
}

# Conductances summed between merged nodes: rows and columns of `x` added
# by group.
sum_by_group <- function(x, group) {
  t(rowsum(t(rowsum(x, group, reorder = TRUE)), group, reorder = TRUE))
}

# The system for the sociomatrix `w` (no loops) and the sign matrix `s`:
# the solved matrices `w`, `s` and the scale, the groups, and the node count.
electric_system <- function(w, s, net = NULL) {
  n <- nrow(w)
  group <- infinite_tie_groups(w)
  g <- if (n) max(group) else 0L
  infinite <- is.infinite(w) & row(w) != col(w)
  if (g < n) {
    finite <- w
    finite[infinite] <- 0
    wc <- sum_by_group(finite, group)
    tie <- !is.na(finite) & finite > 0
    hostile <- sum_by_group((tie & s < 1) * 1, group)
    friendly <- sum_by_group((tie & s >= 1) * 1, group)
    mixed <- which(hostile > 0 & friendly > 0 & row(wc) != col(wc), arr.ind = TRUE)
    if (nrow(mixed))
      stop("the network's infinite ties merge nodes whose ties to each other have opposite ",
           "signs; the electrical functions need one sign between two merged nodes",
           call. = FALSE)
    sc <- ifelse(hostile > 0, -1, 1)
    diag(wc) <- 0
    diag(sc) <- 1
    dimnames(wc) <- dimnames(sc) <- NULL
  } else {
    wc <- w
    sc <- s
  }
  positive <- wc[is.finite(wc) & wc > 0]
  k <- if (length(positive)) 2 * floor(log2(max(positive)) / 2) else 0
  k <- min(k, 1022)
  scale <- 2^k
  if (k != 0) wc <- wc / scale
  size <- nrow(wc)
  if (size < 3) {
    pad <- 3 - size
    wc <- rbind(cbind(wc, matrix(0, size, pad)), matrix(0, pad, 3))
    sc <- rbind(cbind(sc, matrix(1, size, pad)), matrix(1, pad, 3))
  }
  list(w = wc, s = sc, scale = scale, root_scale = 2^(k / 2), group = group, groups = g,
       merged = g < n, n = n, original = w, infinite = infinite)
}

# Resistances of the system back in the network's unit.
unscaled_resistance <- function(sys, r) r / sys$scale

# The six current sums of the system (each g x g, or padded) as n x n
# matrices of the network: scaled back, and on each tie between merged
# nodes its share of the merged conductance; ties inside a merged node
# carry nothing, infinite ties NA.
expand_current_sums <- function(sys, sums) {
  factor <- c(friend = sys$scale, enemy = sys$scale, friend_weighted = 1, enemy_weighted = 1,
              friend_root = sys$root_scale, enemy_root = sys$root_scale)
  g <- sys$groups
  lapply(stats::setNames(names(sums), names(sums)), function(name) {
    m <- sums[[name]][seq_len(g), seq_len(g), drop = FALSE] * factor[[name]]
    if (!sys$merged) return(m)
    expand_ties(sys, m)
  })
}

# A g x g matrix of merged-node tie values spread over the n x n ties in
# proportion to their conductances.
expand_ties <- function(sys, m) {
  grp <- sys$group
  w <- sys$original
  w[sys$infinite] <- 0
  merged_w <- sum_by_group(w, grp)
  share <- w / merged_w[grp, grp, drop = FALSE]
  share[!is.finite(share)] <- 0
  out <- m[grp, grp, drop = FALSE] * share
  out[outer(grp, grp, `==`)] <- 0
  out[sys$infinite] <- NA_real_
  dimnames(out) <- NULL
  out
}

# Node results of the system (length g, or padded) for the network's
# nodes: each node takes its merged node's value.
expand_nodes <- function(sys, x) x[sys$group]
