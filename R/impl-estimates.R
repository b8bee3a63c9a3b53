# The only call into the estimated resistance sums: the tie list `ties`
# (sparse_engine_ties(), ends 1-based) of n nodes, all signs 1 (resistances
# are over conductances alone). Arguments arrive validated.
sparse_resistance_sums_estimate_impl <- function(ties, n, accuracy, per_node, seed,
                                                 max_probes) {
  m <- nrow(ties)
  r <- .C("sparse_resistance_sums_estimate_c", edge_ends0(ties), as.integer(n), as.integer(m),
          as.double(ties$weight), rep(1, m), as.double(accuracy), as.integer(per_node),
          as.integer(seed), as.integer(max_probes), resistance_sum = double(n),
          sum_half_width = double(n), kirchhoff_index = double(n),
          index_half_width = double(n), statistics = double(4), PACKAGE = "tarnwick")
  list(resistance_sum = r$resistance_sum, sum_half_width = r$sum_half_width,
       kirchhoff_index = r$kirchhoff_index, index_half_width = r$index_half_width,
       probes = r$statistics[1], iterations = r$statistics[2],
       unconverged = r$statistics[3], met = r$statistics[4] == 1)
}
