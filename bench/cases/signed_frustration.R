# frustration_index(): the exact index by integer programming on networks of
# up to about 1,000 ties (time, index, bound and gap printed; a time limit of
# 60 s), the local search beside it, and the local search alone on
# 100,000-node networks with the bound it knows. No peer in Debian computes the frustration index: the planted
# partition's index (the factions the network was drawn from) serves as the
# reference the search must reach or beat.
planted <- function(n, ties_per_node, blocs, noise, seed) {
  set.seed(seed)
  m <- round(n * ties_per_node)
  from <- sample.int(n, m, TRUE); to <- sample.int(n, m, TRUE)
  keep <- from != to
  lo <- pmin(from, to)[keep]; hi <- pmax(from, to)[keep]
  dup <- duplicated(lo + (hi - 1) * as.double(n))
  lo <- lo[!dup]; hi <- hi[!dup]
  bloc <- sample.int(blocs, n, TRUE)
  sign <- ifelse(bloc[lo] == bloc[hi], 1, -1)
  flip <- runif(length(sign)) < noise
  sign[flip] <- -sign[flip]
  list(ties = data.frame(from = lo, to = hi, sign = sign), bloc = bloc, n = n,
       planted_index = sum(flip))
}
old <- set_tarnwick_threads(4)
# Planted networks (two blocs, a share of signs flipped) and random-sign ones
# (noise 0.5), the hardest for the exact search: the table gives the exact
# search's time, index, bound and gap, and the local search's index beside
# it (% above the exact index where that is proven).
cases <- list(list(n = 100, d = 5, noise = 0.10, seed = 1),
              list(n = 200, d = 5, noise = 0.05, seed = 2),
              list(n = 200, d = 5, noise = 0.10, seed = 3),
              list(n = 400, d = 2.5, noise = 0.15, seed = 4),
              list(n = 500, d = 2, noise = 0.20, seed = 6),
              list(n = 60, d = 2.5, noise = 0.5, seed = 7),
              list(n = 100, d = 2.5, noise = 0.5, seed = 8),
              list(n = 150, d = 2, noise = 0.5, seed = 9),
              list(n = 300, d = 3.3, noise = 0.5, seed = 5))
rows <- lapply(cases, function(cs) {
  net <- planted(cs$n, cs$d, 2, cs$noise, cs$seed)
  set.seed(1)
  t_exact <- system.time(ex <- frustration_index(net$ties, vertices = net$n, time_limit = 60))[[3]]
  set.seed(1)
  t_heur <- system.time(hs <- frustration_index(net$ties, "heuristic", vertices = net$n))[[3]]
  data.frame(n = net$n, ties = nrow(net$ties), noise = cs$noise, exact_s = round(t_exact, 2),
             index = ex$index, bound = ex$bound, gap = round(ex$gap, 3), optimal = ex$optimal,
             heuristic_s = round(t_heur, 2), heuristic = hs$index,
             above_pct = if (ex$optimal) round(100 * (hs$index / ex$index - 1), 1) else NA,
             heuristic_bound = hs$bound)
})
print(do.call(rbind, rows), row.names = FALSE, width = 200)
for (blocs in c(2, 3)) {
  net <- planted(100000, 5, blocs, 0.05, 10 + blocs)
  set.seed(1)
  t <- system.time(hs <- frustration_index(net$ties, "heuristic", factions = blocs,
                                           vertices = net$n))[[3]]
  cat(sprintf(paste("heuristic n = %d, E = %d, %d factions: %.1f s (4 threads), index %g,",
                    "planted partition %d, bound %g, gap %.3f\n"),
              net$n, nrow(net$ties), blocs, t, hs$index, net$planted_index, hs$bound, hs$gap))
}
set_tarnwick_threads(old)
