# kirchhoff_index(accuracy =) and current_flow_closeness(accuracy =): the
# resistance sums estimated by the sparse engine from random probes, with
# approximate 95% confidence intervals (simultaneous over the nodes for
# the sums), where the exact ones would need a factor that does not fit.

# Probes at most per estimate.
estimate_probe_limit <- 16384L

check_accuracy <- function(accuracy) {
  if (!is.numeric(accuracy) || length(accuracy) != 1L || is.na(accuracy) ||
      !(accuracy > 0 && accuracy < 1))
    stop("accuracy must be one number between 0 and 1 (a relative error, e.g. 0.01)",
         call. = FALSE)
  accuracy
}

# Whether kirchhoff_index() or current_flow_closeness() estimates: an
# accuracy given, and the sparse engine asked for or chosen by "auto";
# smaller networks are computed exactly (exact_interval()).
takes_estimate <- function(net, engine, accuracy) {
  if (is.null(accuracy)) return(FALSE)
  check_accuracy(accuracy)
  engine == "sparse" || (engine == "auto" && use_sparse_engine(net, "auto", measure = "resistance_sums"))
}

# An exact result given an accuracy: the value with an interval of width 0
# (one row per node for a vector) and 0 probes; as it is without one.
exact_interval <- function(x, accuracy) {
  if (is.null(accuracy)) return(x)
  bounds <- if (length(x) == 1L && is.null(names(x))) c(lower = x, upper = x)
    else cbind(lower = unname(x), upper = unname(x))
  if (is.matrix(bounds)) rownames(bounds) <- names(x)
  structure(x, conf.int = bounds, probes = 0)
}

# Per node of the symmetric network `net`: the estimated resistance sum and
# Kirchhoff index of its component with their half-widths, the probes
# used; `per_node` FALSE asks only the indices to meet `accuracy`. The
# seed comes from R's generator, so set.seed() makes the estimate
# reproducible. Estimates whose interval is wider than asked for, or whose
# solves did not converge, are NA, with a warning.
estimated_resistance_sums <- function(net, accuracy, per_node, what) {
  accuracy <- check_accuracy(accuracy)
  ties <- sparse_engine_ties(net)
  n <- net$n
  # Each of the probes' partial buffers holds about 34 doubles per node: a
  # chunk's four probes and their solutions, the solver's vectors, the
  # per-node sums.
  check_memory(sparse_memory_gb(n, nrow(ties)) * 1e9, what,
               scratch_bytes = 2 * get_tarnwick_threads() * 8 * 34 * as.double(n))
  seed <- sample.int(.Machine$integer.max, 1L)
  by_part <- weak_tie_forest(sparse_conductances(ties, n))
  if (!is.null(by_part)) ties <- by_part$raised$ties
  r <- sparse_resistance_sums_estimate_impl(ties, n, accuracy, per_node, seed,
                                            estimate_probe_limit)
  if (!is.null(by_part)) r <- add_series_sums(r, by_part, net, what)
  if (r$unconverged > 0) {
    warning(sprintf(paste("%s: %d of %d probes' iterations hit their limit; the estimates",
                          "are NA"), what, r$unconverged, r$probes), call. = FALSE)
  }
  wide <- function(half, value) !is.na(value) & value > 0 & half > accuracy * value
  bad <- wide(r$index_half_width, r$kirchhoff_index) |
    (per_node & wide(r$sum_half_width, r$resistance_sum))
  if (any(bad)) {
    warning(sprintf(paste("%s: after %d probes the intervals of %d node%s (first: %s) are",
                          "still wider than accuracy = %g; their estimates are NA"),
                    what, r$probes, sum(bad), if (sum(bad) == 1) "" else "s",
                    node_labels(net, which(bad)[1]), accuracy), call. = FALSE)
    r$resistance_sum[bad] <- r$kirchhoff_index[bad] <- NA_real_
  }
  r
}

# kirchhoff_index(accuracy =): the index with its 95% interval as the
# attribute conf.int and the probes used as probes; Inf on a disconnected
# network, as the exact one.
estimated_kirchhoff_index <- function(net, accuracy) {
  check_accuracy(accuracy)
  if (net$n < 2) return(0)
  labels <- network_components_edges_impl(positive_ties(net), net$n)
  if (length(unique(labels)) > 1L) return(Inf)
  r <- estimated_resistance_sums(net, accuracy, FALSE, "kirchhoff_index(accuracy =)")
  k <- r$kirchhoff_index[1]
  h <- r$index_half_width[1]
  structure(k, conf.int = c(lower = k - h, upper = k + h), probes = r$probes)
}

# current_flow_closeness(accuracy =), named by node, with the intervals of
# the closeness (a matrix of lower and upper bounds, one row per node) as
# the attribute conf.int and the probes used as probes.
estimated_current_flow_closeness <- function(net, accuracy) {
  r <- estimated_resistance_sums(net, accuracy, TRUE, "current_flow_closeness(accuracy =)")
  s <- r$resistance_sum
  h <- r$sum_half_width
  closeness <- 1 / s
  closeness[!is.na(s) & s == 0] <- NaN
  bounds <- cbind(lower = 1 / (s + h), upper = 1 / (s - h))
  bounds[is.na(closeness) | is.nan(closeness), ] <- NA_real_
  rownames(bounds) <- net$names
  structure(stats::setNames(closeness, net$names), conf.int = bounds, probes = r$probes)
}
