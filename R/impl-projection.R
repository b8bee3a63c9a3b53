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
