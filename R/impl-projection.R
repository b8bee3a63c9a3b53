# The only calls into the layout entry points. Positions travel as an N x D
# matrix, column-major as the routines take them.

network_projection_impl <- function(C, x, sweeps, mode, verbose, variant, threshold) {
  n <- nrow(C); d <- ncol(x)
  args <- list(as.double(C), as.integer(n), as.integer(sweeps), as.integer(d), as.integer(mode), 0L)
  r <- switch(variant,
    all = do.call(.C, c("network_projection_by_connectivity", args,
                        list(x = as.double(x), as.integer(verbose), result = integer(1),
                             PACKAGE = "tarnwick", NAOK = TRUE))),
    neighbours = do.call(.C, c("network_projection_by_connectivity_sparsish", args,
                               list(as.double(threshold), x = as.double(x), as.integer(verbose),
                                    result = integer(1), PACKAGE = "tarnwick", NAOK = TRUE))),
    trial = do.call(.C, c("network_projection_by_connectivity_trial", args,
                          list(x = as.double(x), 0L, result = integer(1), PACKAGE = "tarnwick",
                               NAOK = TRUE))))
  list(x = matrix(r$x, n, d), result = r$result)
}

# The stress layout over graph distances: ties as 1-based from/to with their
# lengths; `start` NULL for a pivot MDS start.
network_layout_stress_impl <- function(n, from, to, lengths, d, sweeps, tolerance, start = NULL) {
  x <- if (is.null(start)) double(n * d) else as.double(start)
  r <- .C("network_layout_stress", as.integer(c(from, to) - 1L), as.double(lengths),
          as.integer(n), as.integer(length(from)), as.integer(d), as.integer(sweeps),
          as.double(tolerance), as.integer(!is.null(start)), x = x, result = integer(3),
          PACKAGE = "tarnwick", NAOK = TRUE)
  list(x = matrix(r$x, n, d), components = r$result[1], sweeps = r$result[2],
       converged = r$result[3] == 1L)
}

# The same with the sparse stress for components of more than `full_limit`
# nodes (pivots: the `pivots` nodes of lowest `rank`, 0-based, one per
# node; a fixed pseudo-random order when NULL) and the exact targets of `hostile` ties;
# refused by the kernel past `memory_bytes` (`refused`, with the bytes it
# would need as `estimate`).
network_layout_stress_sparse_impl <- function(n, from, to, lengths, hostile, d, sweeps, tolerance,
                                              start, full_limit, pivots, rank, memory_bytes) {
  x <- if (is.null(start)) double(n * d) else as.double(start)
  r <- .C("network_layout_stress_sparse", as.integer(c(from, to) - 1L), as.double(lengths),
          as.integer(hostile), as.integer(n), as.integer(length(from)), as.integer(d),
          as.integer(sweeps), as.double(tolerance), as.integer(!is.null(start)),
          as.integer(c(full_limit, pivots, !is.null(rank))),
          if (is.null(rank)) integer(max(1L, n)) else as.integer(rank), as.double(memory_bytes),
          x = x, result = integer(3), estimate = double(1), PACKAGE = "tarnwick", NAOK = TRUE)
  list(x = matrix(r$x, n, d), components = r$result[1], sweeps = r$result[2],
       converged = r$result[3] == 1L, refused = r$result[3] == -1L, estimate = r$estimate)
}
