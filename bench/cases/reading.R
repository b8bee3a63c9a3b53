# What reading the network costs beside the kernel that uses it, and both
# beside igraph: network_components() and clustering_coefficients() (local
# and Barrat's) on random networks of 100,000 and 1,000,000 nodes with five
# ties per node (igraph::sample_gnm) and on a preferential attachment
# network of 100,000 nodes (igraph::sample_pa, five ties per new node, hubs
# of thousands of ties), given as an edge-list data frame
# (igraph::as_data_frame()) and as an igraph graph. Per row: our R total,
# our kernel alone on the tie list already read, igraph's components() or
# transitivity() on its graph, the ratios, and the peak memory of each
# call in a fresh R process beyond what its setup holds. Then the reading
# alone of every input form.
suppressPackageStartupMessages(library(igraph))

# Peak resident memory (MB) of `expr_text` beyond the process's resident
# memory once `setup_text` has run: the high-water mark is reset after the
# setup (Linux clear_refs), so the setup's own peak does not count.
added_peak_mb <- function(setup_text, expr_text) {
  script <- tempfile(fileext = ".R")
  kb <- "function(f) as.numeric(sub('.*:\\\\s*(\\\\d+).*', '\\\\1', grep(f, readLines('/proc/self/status'), value = TRUE)))"
  writeLines(c(sprintf('.libPaths(c("%s", .libPaths()))', file.path(getwd(), "lib")),
               "suppressPackageStartupMessages({library(tarnwick); library(igraph)})",
               setup_text, "invisible(gc())", sprintf("kb <- %s", kb),
               "try(writeLines('5', '/proc/self/clear_refs'), silent = TRUE)",
               "base <- kb('VmRSS')", expr_text,
               "cat(kb('VmHWM') / 1024, base / 1024, '\\n')"), script)
  out <- system2(file.path(R.home("bin"), "Rscript"), script, stdout = TRUE)
  v <- as.numeric(strsplit(trimws(out[length(out)]), " +")[[1]])
  v[1] - v[2]
}

# The call that makes the network, as text for the fresh processes.
graph_code <- function(kind, n) {
  switch(kind, gnm = sprintf("sample_gnm(%d, %d)", n, 5L * n),
         pa = sprintf("sample_pa(%d, m = 5, directed = FALSE)", n))
}
graph_setup <- function(kind, n) {
  sprintf(paste("set.seed(%d); g <- %s; E(g)$weight <- runif(ecount(g), 0.5, 2);",
                "df <- igraph::as_data_frame(g)"), n, graph_code(kind, n))
}

for (network in list(c("gnm", 100000L), c("pa", 100000L), c("gnm", 1000000L))) {
  kind <- network[1]
  n <- as.integer(network[2])
  set.seed(n)
  g <- eval(parse(text = graph_code(kind, n)))
  E(g)$weight <- runif(ecount(g), 0.5, 2)
  df <- igraph::as_data_frame(g)
  tl <- tarnwick:::read_tie_list(df)
  reps <- if (n > 100000L) 3 else 7
  cases <- list(
    list(label = "network_components", ours = function(x) network_components(x),
         kernel = function() tarnwick:::network_components_edges_impl(tl, n),
         peer = function() components(g), peer_text = "components(g)",
         check = function(x) identical(as.double(unname(network_components(x)$membership)),
                                       as.double(components(g)$membership))),
    list(label = "clustering_coefficients local",
         ours = function(x) clustering_coefficients(x),
         kernel = function() tarnwick:::local_transitivity_impl(tl$from, tl$to, tl$weight, n),
         peer = function() transitivity(g, type = "local"),
         peer_text = "transitivity(g, type = 'local')",
         check = function(x) isTRUE(all.equal(unname(clustering_coefficients(x)),
                                              transitivity(g, type = "local")))))
  if (n <= 100000L)
    cases[[3]] <- list(label = "clustering_coefficients barrat",
         ours = function(x) clustering_coefficients(x, "barrat"),
         kernel = function() tarnwick:::local_transitivity_impl(tl$from, tl$to, tl$weight, n,
                                                                "barrat"),
         peer = function() transitivity(g, type = "barrat"),
         peer_text = "transitivity(g, type = 'barrat')",
         check = function(x) isTRUE(all.equal(unname(clustering_coefficients(x, "barrat")),
                                              transitivity(g, type = "barrat"))))
  cat(sprintf("-- n = %d, %d ties (sample_%s), weights in [0.5, 2]\n", n, ecount(g), kind))
  cat(sprintf("%-32s %-10s %9s %9s %9s %8s %8s %9s %9s\n", "function", "input", "R total",
              "kernel", "igraph", "R/kern", "R/igraph", "peak MB", "igraph MB"))
  for (case in cases) {
    t_kernel <- time_median(case$kernel, reps)
    t_peer <- time_median(case$peer, reps)
    peer_mb <- added_peak_mb(graph_setup(kind, n), sprintf("invisible(%s)", case$peer_text))
    for (input in c("df", "g")) {
      x <- if (input == "df") df else g
      stopifnot(case$check(x))
      t_ours <- time_median(function() case$ours(x), reps)
      call_text <- switch(case$label,
        network_components = sprintf("invisible(network_components(%s))", input),
        `clustering_coefficients local` = sprintf("invisible(clustering_coefficients(%s))", input),
        sprintf("invisible(clustering_coefficients(%s, 'barrat'))", input))
      ours_mb <- added_peak_mb(graph_setup(kind, n), call_text)
      cat(sprintf("%-32s %-10s %8.3fs %8.3fs %8.3fs %8.2f %8.2f %9.0f %9.0f\n", case$label,
                  if (input == "df") "data frame" else "igraph", t_ours, t_kernel, t_peer,
                  t_ours / t_kernel, t_ours / t_peer, ours_mb, peer_mb))
    }
  }
  # The reading alone, as every function reads (read_network(): ties listed
  # both ways), and as the structure routines read (the ties as given).
  forms <- list(`data frame` = df, `igraph graph` = g,
                `matrix edge list` = cbind(df$from, df$to, df$weight),
                `Matrix sparse` = as_adjacency_matrix(g, attr = "weight", sparse = TRUE))
  if (n <= 100000L && requireNamespace("network", quietly = TRUE))
    forms$`statnet network` <- network::network(cbind(df$from, df$to), directed = FALSE,
                                                matrix.type = "edgelist")
  cat(sprintf("%-20s %12s %14s\n", "reading", "read_network", "ties as given"))
  for (form in names(forms)) {
    x <- forms[[form]]
    t_net <- time_median(function() tarnwick:::read_network(x), min(reps, 3))
    t_list <- time_median(function() tarnwick:::read_tie_list(x), min(reps, 3))
    cat(sprintf("%-20s %11.3fs %13.3fs\n", form, t_net, t_list))
  }
  rm(g, df, tl, forms)
  invisible(gc())
}
