# The layout routines through the package's wrapper; `variant` is "all",
# "neighbours" (the sparsish entry point) or "trial".
project_layout <- function(C, x, limit, mode = 0L, verbose = 0L, variant = "all",
                           threshold = 0) {
  tarnwick:::network_projection_impl(C, x, limit, mode, verbose, variant, threshold)
}

# The three entry points called with sizes N and D as given, for the tests
# whose point is those sizes. Argument 6 (and 8 of the trial variant) is
# never read; it is an integer vector.
project_layout_sized <- function(C, x, limit, variant, n, d) {
  switch(variant,
    all = .C("network_projection_by_connectivity", as.double(C), as.integer(n),
             as.integer(limit), as.integer(d), 0L, 0L, x = as.double(x), 0L,
             result = integer(1), PACKAGE = "tarnwick", NAOK = TRUE),
    neighbours = .C("network_projection_by_connectivity_sparsish", as.double(C), as.integer(n),
                    as.integer(limit), as.integer(d), 0L, 0L, 0, x = as.double(x), 0L,
                    result = integer(1), PACKAGE = "tarnwick", NAOK = TRUE),
    trial = .C("network_projection_by_connectivity_trial", as.double(C), as.integer(n),
               as.integer(limit), as.integer(d), 0L, 0L, x = as.double(x), 0L,
               result = integer(1), PACKAGE = "tarnwick", NAOK = TRUE))
}

layout_stress <- function(C, x) {
  r <- as.matrix(dist(x))
  off <- row(C) != col(C)
  sum((C^2 * (r - 1 / C)^2)[off])
}
