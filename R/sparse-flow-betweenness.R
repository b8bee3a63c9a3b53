# current_flow_betweenness() by the sparse engine: one solve and one sort
# per tie (sparse_flow_betweenness_c), no n x n matrix; the ties in chunks
# through the chunk runner (R/parallel.R), so that a plan of several
# workers or machines shares them, with progress per chunk.

# The ties current_flow_betweenness() solves on, for the symmetric network
# `net`, once the call is known to fit the memory limit: its sparse tie
# list, the weak-tie parts (NULL without ties below rounding) and the ties
# with those joining parts in a tree raised.
flow_betweenness_ties <- function(net, what) {
  if (net$directed)
    stop(what, " needs an undirected network, but network is directed ",
         "(its tie strengths are not symmetric)", call. = FALSE)
  ties <- sparse_engine_ties(net)
  check_electric_memory("flow_betweenness", "sparse", net, what)
  by_part <- weak_tie_forest(sparse_conductances(ties, net$n))
  list(ties = ties, by_part = by_part,
       solved = if (is.null(by_part)) ties else by_part$raised$ties)
}

# The list current_flow_betweenness() returns, for the symmetric network
# `net` of finite strengths. Ties below rounding that join parts in a tree
# are bridges: every pair's current over them is 0 or 1 whatever their
# strength, and the currents inside the parts do not depend on it either,
# so they are raised for the solves as a series route raises them. Where
# the parts of a component form no tree, the component's values are NA,
# with a warning (mask_looping_parts()); so are those of ties whose solve
# failed and their ends.
sparse_current_flow_betweenness <- function(net, normalized, progress = FALSE, cl = NULL) {
  what <- "current_flow_betweenness()"
  f <- flow_betweenness_ties(net, what)
  ties <- f$ties; by_part <- f$by_part; solved <- f$solved
  m <- nrow(ties); n <- net$n
  job <- list(ties = solved, n = n,
              memory_gb = factor_budget_gb(sparse_memory_budget(), n, m))
  total <- flow_betweenness_chunk(job, integer(0))$network_ties
  r <- run_chunks(flow_tie_chunks(total), "flow_betweenness_chunk", job, progress, cl,
                  user_call(), fold = add_flow_chunk,
                  init = list(node = double(n), tie = double(m), failed = 0),
                  seconds = expected_seconds("flow_betweenness", "sparse", net))
  node <- r$node
  tie <- r$tie
  if (r$failed > 0)
    warning(sprintf(paste("%s by the sparse engine: the solves of %d tie%s failed (singular to",
                          "rounding, or the iterations stopped short); their values and those",
                          "of their ends are NA"),
                    what, r$failed, if (r$failed == 1) "" else "s"), call. = FALSE)
  node[is.nan(node)] <- NA_real_
  # The folded sums of a leaf cancel to 0 up to rounding; no node carries
  # less than its own pairs.
  node <- pmax(node, 0)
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

# The network's ties (each once) in chunks of consecutive ties for the
# chunk runner, on the library's grid (each chunk factorises anew, so few),
# by the tie count alone.
flow_tie_chunks <- function(total) chunk_grid("flow_ties", total)

# One chunk of ties (1-based, consecutive; none: only the tie count) by
# the engine: its share of the node sums and its ties' values.
flow_betweenness_chunk <- function(job, chunk) {
  ties <- job$ties
  m <- nrow(ties)
  first <- if (length(chunk)) chunk[1] - 1L else 0L
  # Currents are over conductances: signs play no part (all 1 here, so
  # that parallel ties of opposite signs are taken too).
  r <- .C("sparse_flow_betweenness_c", edge_ends0(ties), as.integer(job$n), as.integer(m),
          as.double(ties$weight), rep(1, m), job$memory_gb, solver_codes[["auto"]],
          as.integer(first), as.integer(length(chunk)), node = double(job$n), tie = double(m),
          solver = integer(1), statistics = double(5), PACKAGE = "tarnwick")
  list(node = r$node, tie = r$tie, failed = r$statistics[4], network_ties = r$statistics[5])
}

# Adds one chunk's share into the running sums, in chunk order.
add_flow_chunk <- function(acc, part) {
  list(node = acc$node + part$node, tie = acc$tie + part$tie, failed = acc$failed + part$failed)
}

# current_flow_betweenness(accuracy =): the node and tie values estimated
# from pairs drawn at random, as `sparse_current_flow_betweenness()` gives
# them exactly. Each ordered pair of distinct nodes is equally likely (R's
# random numbers, so set.seed() repeats the draw); a draw's currents over
# the n (n - 1) / 2 unordered pairs are an unbiased estimate of the sum.
# A draw's normalised node value lies in [0, c] with c = n / (n - 2), so
# with k = ceiling((c / epsilon)^2 log n) draws each node misses by more
# than epsilon with probability at most 2 / n^2 (Hoeffding), all nodes at
# once with probability at most 2 / n.
sampled_current_flow_betweenness <- function(net, normalized, accuracy) {
  what <- "current_flow_betweenness()"
  f <- flow_betweenness_ties(net, what)
  ties <- f$ties; by_part <- f$by_part; solved <- f$solved
  m <- nrow(ties); n <- net$n
  c_star <- n / (n - 2)
  k <- as.integer(ceiling((c_star / accuracy)^2 * log(n)))
  sources <- sample.int(n, k, replace = TRUE)
  sinks <- (sources + sample.int(n - 1L, k, replace = TRUE) - 1L) %% n + 1L
  r <- .C("sparse_sampled_flow_betweenness_c", edge_ends0(solved), as.integer(n), as.integer(m),
          as.double(solved$weight), rep(1, m),
          factor_budget_gb(sparse_memory_budget(), n, m), solver_codes[["auto"]],
          k, as.integer(sources - 1L), as.integer(sinks - 1L),
          node = double(n), tie = double(m), solver = integer(1), statistics = double(2),
          PACKAGE = "tarnwick")
  done <- r$statistics[1]
  if (r$statistics[2] > 0)
    warning(sprintf(paste("%s by sampling: the solves of %d of %d pairs failed (singular to",
                          "rounding, or the iterations stopped short); the estimate is from",
                          "the others"), what, r$statistics[2], k), call. = FALSE)
  # Pairs across components drawn but not solved carry no current: they
  # count among the draws.
  per_draw <- n * (n - 1) / 2 / max(1, k - r$statistics[2])
  scale <- flow_scale(n, normalized)
  node <- pmax(r$node, 0) * per_draw / scale
  sums <- input_tie_sums(net, data.frame(from = ties$from, to = ties$to, betweenness = r$tie),
                         "betweenness")
  edge <- data.frame(sums[c("from", "to")], weight = net$ties$weight[input_tie_rows(net)],
                     betweenness = sums$betweenness / 2 * per_draw / scale)
  b <- mask_looping_parts(list(node = stats::setNames(node, net$names), edge = edge),
                          looping_parts(by_part), net, what)
  b$estimate <- list(epsilon = accuracy * if (normalized) 1 else (n - 1) * (n - 2) / 2,
                     confidence = 1 - 2 / n, pairs = k, solved = done)
  b
}
