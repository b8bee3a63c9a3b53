# A direct transcription of the dense electrical system (the merging of
# nodes joined by infinite ties, the power-of-two scale, the padding to 3
# nodes, the current sums spread back over the ties), as the oracle of the
# compiled system.

oracle_tie_groups <- function(w) {
  n <- nrow(w)
  group <- seq_len(n)
  at <- which(is.infinite(w) & row(w) != col(w), arr.ind = TRUE)
  # Both ends of each infinite tie take the smaller label, tie by tie, until
  # no label changes: each node then holds the least node of its group.
  repeat {
    changed <- FALSE
    for (r in seq_len(nrow(at))) {
      low <- min(group[at[r, ]])
      if (any(group[at[r, ]] != low)) {
        group[at[r, ]] <- low
        changed <- TRUE
      }
    }
    if (!changed) break
  }
  match(group, unique(group))
}

oracle_sum_by_group <- function(x, group) {
  t(rowsum(t(rowsum(x, group, reorder = TRUE)), group, reorder = TRUE))
}

# NULL when merged nodes hold ties of both signs between them.
oracle_electric_system <- function(w, s) {
  n <- nrow(w)
  group <- oracle_tie_groups(w)
  g <- if (n) max(group) else 0L
  infinite <- is.infinite(w) & row(w) != col(w)
  wc <- w
  sc <- s
  if (g < n) {
    finite <- w
    finite[infinite] <- 0
    wc <- oracle_sum_by_group(finite, group)
    tie <- !is.na(finite) & finite > 0
    hostile <- oracle_sum_by_group((tie & s < 1) * 1, group)
    friendly <- oracle_sum_by_group((tie & s >= 1) * 1, group)
    if (any(hostile > 0 & friendly > 0 & row(wc) != col(wc))) return(NULL)
    sc <- ifelse(hostile > 0, -1, 1)
    diag(wc) <- 0
    diag(sc) <- 1
    dimnames(wc) <- dimnames(sc) <- NULL
  }
  positive <- wc[is.finite(wc) & wc > 0]
  k <- if (length(positive)) 2 * floor(log2(max(positive)) / 2) else 0
  k <- min(k, 1022)
  if (k != 0) wc <- wc / 2^k
  size <- nrow(wc)
  if (size < 3) {
    pad <- 3 - size
    wc <- rbind(cbind(wc, matrix(0, size, pad)), matrix(0, pad, 3))
    sc <- rbind(cbind(sc, matrix(1, size, pad)), matrix(1, pad, 3))
  }
  list(w = wc, s = sc, k = k, group = group, groups = g, infinite = infinite)
}

oracle_expand_sum <- function(sys, w, m, factor) {
  g <- sys$groups
  m <- m[seq_len(g), seq_len(g), drop = FALSE] * factor
  if (g == nrow(w)) return(m)
  grp <- sys$group
  w[sys$infinite] <- 0
  merged_w <- oracle_sum_by_group(w, grp)
  share <- w / merged_w[grp, grp, drop = FALSE]
  share[!is.finite(share)] <- 0
  out <- m[grp, grp, drop = FALSE] * share
  out[outer(grp, grp, `==`)] <- 0
  out[sys$infinite] <- NA_real_
  dimnames(out) <- NULL
  out
}
