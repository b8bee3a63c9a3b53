# The electrical functions' memory refusals and engine choice: the library
# gives the estimate of each call (electric_memory_impl()) and the engine
# "auto" takes (electric_engine_impl()); R compares the estimate with
# options(tarnwick.memory_gb) (GB = 1e9 bytes) and refuses before it or
# the library allocates.

# Refuses a call of `measure` on `engine` for the network `net` over
# `pairs` pairs when its estimate exceeds the limit.
check_electric_memory <- function(measure, engine, net, what, pairs = 0, factor_bytes = 0,
                                  matrix_sums = FALSE) {
  merged <- any(is.infinite(net$ties$weight))
  ties <- if (net$directed) nrow(net$ties) else 2 * sum(net$ties$from < net$ties$to)
  check_memory(electric_memory_impl(measure, engine, net$n, ties, pairs, factor_bytes,
               merged, matrix_sums, net$directed), what)
}

# The pairs a call solves: those given, or all (unordered on a symmetric
# network, ordered on a directed one).
pair_count <- function(net, pairs) {
  if (!is.null(pairs)) return(if (is.null(dim(pairs))) 1 else as.double(nrow(pairs)))
  n <- as.double(net$n)
  if (net$directed) n * (n - 1) else n * (n - 1) / 2
}

# The engine ("dense" or "sparse") a function with an `engine` argument
# runs: the one asked for, or under "auto" the one the library predicts
# faster among those that fit the memory limit. Directed networks and
# current sums as matrices take the dense path, as only it solves them.
choose_engine <- function(net, engine, measure, pairs = 0, currents = "ties") {
  if (engine == "sparse" && currents == "matrix")
    stop("currents = \"matrix\" needs engine = \"dense\": the sparse engine gives the ",
         "current sums per tie", call. = FALSE)
  if (engine != "auto") return(engine)
  if (currents != "ties" || net$directed) return("dense")
  electric_engine_impl(measure, undirected_tie_list(net), net$n, pairs, memory_limit_gb())$engine
}

# The library's estimate of the seconds `measure` takes on `engine` for the
# network `net` over `pairs` pairs, as a function (computed only where a
# scheduler's plan asks, see scheduler_jobs()); NA where it makes none.
expected_seconds <- function(measure, engine, net, pairs = 0) {
  function() tryCatch({
    p <- electric_engine_impl(measure, undirected_tie_list(net), net$n, pairs, memory_limit_gb())
    if (engine == "dense") p$dense_seconds else p$sparse_seconds
  }, error = function(e) NA_real_)
}
