# current_flow_betweenness() by the sparse engine: one solve and one sort
# per tie (sparse_flow_betweenness_c), no n x n matrix.

# The list current_flow_betweenness() returns, for the symmetric network
# `net` of finite strengths. Ties below rounding that join parts in a tree
# are bridges: every pair's current over them is 0 or 1 whatever their
# strength, and the currents inside the parts do not depend on it either,
# so they are raised for the solves as a series route raises them. Where
# the parts of a component form no tree, the component's values are NA,
# with a warning (mask_looping_parts()); so are those of ties whose solve
# failed and their ends.
sparse_current_flow_betweenness <- function(net, normalized) {
  what <- "current_flow_betweenness()"
  if (net$directed)
    stop(what, " needs an undirected network, but network is directed ",
         "(its tie strengths are not symmetric)", call. = FALSE)
  ties <- sparse_engine_ties(net)
  m <- nrow(ties); n <- net$n
  check_memory(sparse_memory_gb(n, m) * 1e9, what)
  by_part <- weak_tie_forest(sparse_conductances(ties, n))
  solved <- if (is.null(by_part)) ties else by_part$raised$ties
  # Currents are over conductances: signs play no part (all 1 here, so that
  # parallel ties of opposite signs are taken too).
  r <- .C("sparse_flow_betweenness_c", edge_ends0(solved), as.integer(n), as.integer(m),
          as.double(solved$weight), rep(1, m),
          max(0, sparse_memory_budget() - sparse_memory_gb(n, m)), solver_codes[["auto"]],
          node = double(n), tie = double(m), solver = integer(1), statistics = double(4),
          PACKAGE = "tarnwick")
  node <- r$node
  tie <- r$tie
  if (r$statistics[4] > 0)
    warning(sprintf(paste("%s by the sparse engine: the solves of %d tie%s failed (singular to",
                          "rounding, or the iterations stopped short); their values and those",
                          "of their ends are NA"),
                    what, r$statistics[4], if (r$statistics[4] == 1) "" else "s"), call. = FALSE)
  node[is.nan(node)] <- NA_real_
  tie[is.nan(tie)] <- NA_real_
  scale <- flow_scale(n, normalized)
  sums <- input_tie_sums(net, data.frame(from = ties$from, to = ties$to, betweenness = tie),
                         "betweenness")
  # The engine holds the current over a tie summed over its pairs, half in
  # each direction; a tie's betweenness is half that sum.
  edge <- data.frame(sums[c("from", "to")], weight = net$ties$weight[input_tie_rows(net)],
                     betweenness = sums$betweenness / 2 / scale)
  mask_looping_parts(list(node = stats::setNames(node / scale, net$names), edge = edge),
                     looping_parts(by_part), net, what)
}
