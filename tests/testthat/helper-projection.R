# Direct .C calls of the three layout entry points. Argument 6 (and 8 of the
# trial variant) is never read; it is an integer vector.
project_layout <- function(C, x, limit, mode = 0L, verbose = 0L,
                           variant = c("all", "sparsish", "trial"), threshold = 0,
                           n = nrow(C), d = ncol(x)) {
  variant <- match.arg(variant)
  switch(variant,
    all = .C("network_projection_by_connectivity", as.double(C), as.integer(n),
             as.integer(limit), as.integer(d), as.integer(mode), 0L, x = as.double(x),
             as.integer(verbose), result = integer(1), PACKAGE = "tarnwick", NAOK = TRUE),
    sparsish = .C("network_projection_by_connectivity_sparsish", as.double(C), as.integer(n),
                  as.integer(limit), as.integer(d), as.integer(mode), 0L, as.double(threshold),
                  x = as.double(x), as.integer(verbose), result = integer(1),
                  PACKAGE = "tarnwick", NAOK = TRUE),
    trial = .C("network_projection_by_connectivity_trial", as.double(C), as.integer(n),
               as.integer(limit), as.integer(d), as.integer(mode), 0L, x = as.double(x),
               0L, result = integer(1), PACKAGE = "tarnwick", NAOK = TRUE))
}

layout_stress <- function(C, x) {
  r <- as.matrix(dist(x))
  off <- row(C) != col(C)
  sum((C^2 * (r - 1 / C)^2)[off])
}
