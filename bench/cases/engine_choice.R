# What "auto" takes against each engine forced, for the four measures with
# an engine choice, on grids, preferential attachment and random networks
# of 200 to 5,000 nodes (about 4 ties per node): the time of auto, dense and
# sparse, the library's predictions, and auto / the faster (goal: at most
# 1.5). effective_resistance() runs 2,000 random pairs (all pairs of a
# 5,000-node network take the dense path minutes and the sparse one hours).
source("bench/cases/sparse_networks.R")
measures <- list(
  kirchhoff_index = list(f = function(net, e) kirchhoff_index(net, engine = e),
                         measure = "resistance_sums"),
  current_flow_closeness = list(f = function(net, e) current_flow_closeness(net, engine = e),
                                measure = "resistance_sums"),
  effective_resistance = list(f = function(net, e) effective_resistance(
    net, pairs = sparse_bench_pairs(net$n, 2000), engine = e, progress = FALSE),
    measure = "pair_resistances", pairs = 2000),
  current_flow_betweenness = list(f = function(net, e) current_flow_betweenness(net, engine = e),
                                  measure = "flow_betweenness"))
sizes <- as.integer(strsplit(Sys.getenv("TARNWICK_ENGINE_SIZES", "200,1000,2000,5000"), ",")[[1]])
warm <- sparse_bench_network("grid", 100)
for (m in measures) for (e in c("dense", "sparse")) invisible(m$f(warm, e))
worst <- 0
for (name in names(measures)) for (kind in c("grid", "preferential", "random")) for (n in sizes) {
  m <- measures[[name]]
  net <- sparse_bench_network(kind, n)
  # The dense current-flow betweenness sums all pairs: at 5,000 nodes it
  # takes minutes where the sparse engine takes seconds; it is timed up to
  # 2,000 nodes.
  engines <- if (name == "current_flow_betweenness" && n > 2000) c("auto", "sparse")
             else c("auto", "dense", "sparse")
  t <- vapply(engines, function(e) time_median(function() m$f(net, e), reps = if (n > 2000) 1 else 3), 0)
  pairs <- if (is.null(m$pairs)) tarnwick:::pair_count(net, NULL) else m$pairs
  p <- tarnwick:::electric_engine_impl(m$measure, tarnwick:::undirected_tie_list(net), net$n,
                                       pairs, memory_limit_gb())
  best <- min(t[-1])
  worst <- max(worst, t[["auto"]] / best)
  cat(sprintf(paste("%-24s %-12s n %5d | auto (%s) %8.3f s | dense %8s (predicted %7.3f) |",
                    "sparse %8.3f s (predicted %7.3f) | auto / faster %5.2f\n"),
              name, kind, net$n, p$engine, t[["auto"]],
              if ("dense" %in% names(t)) sprintf("%.3f s", t[["dense"]]) else "-",
              p$dense_seconds, t[["sparse"]], p$sparse_seconds, t[["auto"]] / best))
}
cat(sprintf("largest auto / faster engine: %.2f (goal 1.5)\n", worst))
