# Memory estimates checked before large allocations: every function that
# builds dense n x n matrices (or other arrays whose size follows from the
# input alone) asks check_memory() first, so that an input too large for the
# machine is refused with a clear message instead of failing deep inside R
# or the library.

#' Memory limit of the package's functions
#'
#' Before a large allocation each function estimates, from the sizes of its
#' input alone, the memory it will need and refuses to start when the
#' estimate exceeds `getOption("tarnwick.memory_gb")`. By default that limit
#' is 75% of the machine's physical memory as `/proc/meminfo` reports it, or
#' 8 GB where that file cannot be read. Raise the option to go ahead anyway,
#' e.g. `options(tarnwick.memory_gb = 64)`. The routines that run on several
#' threads (see [set_tarnwick_threads()]) keep up to two partial buffers per
#' thread, and the estimate counts them at the thread count in force; fewer
#' threads need less memory.
#'
#' @return `memory_limit_gb()` returns the limit in GB that is in force.
#' @examples
#' memory_limit_gb()
#' @export
memory_limit_gb <- function() {
  opt <- getOption("tarnwick.memory_gb")
  if (!is.null(opt)) {
    if (!is.numeric(opt) || length(opt) != 1L || is.na(opt) || opt <= 0)
      stop("the option tarnwick.memory_gb must be one positive number of GB", call. = FALSE)
    return(as.double(opt))
  }
  0.75 * physical_memory_gb()
}

# The machine's physical memory in GB (1e9 bytes): MemTotal of
# /proc/meminfo (in KiB), or 8 GB.
physical_memory_gb <- function() {
  info <- tryCatch(suppressWarnings(readLines("/proc/meminfo", n = 5L)),
                   error = function(e) character(0))
  line <- grep("^MemTotal:", info, value = TRUE)
  kb <- suppressWarnings(as.numeric(sub("^MemTotal:\\s*([0-9]+).*$", "\\1", line)))
  if (length(kb) != 1L || is.na(kb) || kb <= 0) return(8)
  kb * 1024 / 1e9
}

# Stops when an estimate of `bytes` exceeds the memory limit (GB are 1e9
# bytes). `scratch_bytes`: the part of it that is the threads' buffers,
# named in the message since fewer threads would reduce it.
check_memory <- function(bytes, what, scratch_bytes = 0) {
  limit <- memory_limit_gb()
  gb <- bytes / 1e9
  scratch_gb <- scratch_bytes / 1e9
  threads <- get_tarnwick_threads()
  if (is.na(gb) || gb > limit)
    stop(sprintf(paste("%s would need about %.3g GB of memory, more than the %.3g GB limit;",
                       "raise it with options(tarnwick.memory_gb = ...) to go ahead%s"),
                 what, gb, limit,
                 if (scratch_gb > 0)
                   sprintf(" (%.3g GB of the estimate is the scratch of %d thread%s, which fewer threads, set_tarnwick_threads(), would reduce)",
                           scratch_gb, threads, if (threads == 1) "" else "s")
                 else ""), call. = FALSE)
  invisible(gb)
}


# Ties of a network in any accepted form as the routines list them,
# without reading it: the ties of a network object; the rows of an edge
# list, twice unless `directed` is TRUE (undirected ties are listed both
# ways), and the edges of a graph, twice when it is undirected or
# `directed` is FALSE; the ties of a sociomatrix (its non-zero entries off
# the diagonal).
tie_count_estimate <- function(network, directed = NULL) {
  if (inherits(network, "tarnwick_network")) return(as.double(nrow(network$ties)))
  if (inherits(network, "igraph") && requireNamespace("igraph", quietly = TRUE)) {
    one_way <- igraph::is_directed(network) && !isFALSE(directed)
    return((if (one_way) 1 else 2) * as.double(igraph::ecount(network)))
  }
  if (is.data.frame(network) || (is.matrix(network) && is_edge_list(network)))
    return((if (isTRUE(directed)) 1 else 2) * as.double(NROW(network)))
  if (is.matrix(network) && nrow(network) == ncol(network)) {
    off <- network
    diag(off) <- 0
    return(as.double(sum(off != 0 | is.na(off))))
  }
  0
}

# Bytes of `count` dense n x n double matrices (n as a double: no overflow).
dense_bytes <- function(n, count = 1) 8 * as.double(n)^2 * count

# The node count of a network in any accepted form, without reading it
# (the dense forms are already in memory; an edge list's nodes are its
# largest node number or its distinct names, or what `vertices` says).
node_count_estimate <- function(network, vertices = NULL) {
  if (inherits(network, "tarnwick_network")) return(as.double(network$n))
  if (inherits(network, "igraph") && requireNamespace("igraph", quietly = TRUE))
    return(as.double(igraph::vcount(network)))
  if (is.matrix(network) && !is.null(attr(network, "n"))) return(as.double(attr(network, "n")))
  if (is.data.frame(network) || (is.matrix(network) && is_edge_list(network))) {
    if (!is.null(vertices)) {
      if (is.data.frame(vertices)) return(as.double(nrow(vertices)))
      if (is.numeric(vertices) && length(vertices) == 1L) return(as.double(vertices))
      return(as.double(length(vertices)))
    }
    if (!NCOL(network) || !NROW(network)) return(0)
    nm <- colnames(network)
    cols <- if (all(c("from", "to") %in% nm)) match(c("from", "to"), nm) else 1:2
    ends <- c(network[, cols[1]], network[, cols[2]])
    if (is.numeric(ends)) {
      # A node number the reader will refuse (NA, Inf, beyond an integer)
      # is left to its message.
      top <- suppressWarnings(max(c(0, as.double(ends)), na.rm = TRUE))
      return(if (is.finite(top) && top <= .Machine$integer.max) top else 0)
    }
    return(as.double(length(unique(as.character(ends)))))
  }
  if (length(dim(network)) == 2L) return(as.double(nrow(network)))
  0
}

# Bytes of `count` dense n x n double matrices of the network's nodes.
estimate_dense <- function(network, vertices = NULL, count = 1) {
  dense_bytes(node_count_estimate(network, vertices), count)
}

# Stops when a path kernel's estimate (paths_memory_impl(): its peak bytes
# and the part of them that is the threads' buffers), plus `extra` bytes the
# R side allocates itself, exceeds the limit.
check_kernel_memory <- function(estimate, what, extra = 0) {
  check_memory(estimate$bytes + extra, what, estimate$scratch)
}
