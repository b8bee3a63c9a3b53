#' Threads of the compiled routines
#'
#' The all-sources and all-pairs routines (all shortest distances, geodesic
#' and recourse betweenness, the clustering ratios and the pair loops of the
#' resistance calls on symmetric networks) split their work over this many
#' threads. Results do not depend on
#' the count: the work is cut into chunks fixed by the size of the problem
#' and partial sums are combined in chunk order, so the same call returns
#' identical numbers on 1 thread or 15.
#'
#' At load the count is read from `getOption("tarnwick.threads")`, else
#' from the environment variable `TARNWICK_THREADS`, else it is half the
#' cores of the machine (`parallelly::availableCores()` when parallelly is
#' installed, which honours the limits of batch schedulers, else
#' `parallel::detectCores()`), at least 1. Whatever the source, the count
#' never exceeds `OMP_THREAD_LIMIT` when that is set, nor 2 when
#' `_R_CHECK_LIMIT_CORES_` is set (as `R CMD check --as-cran` does).
#'
#' @param n Number of threads, a whole number of at least 1; `NULL` goes
#'   back to the default described above.
#' @return `get_tarnwick_threads()`: the count in force.
#'   `set_tarnwick_threads()`: the previous count, invisibly.
#' @examples
#' old <- set_tarnwick_threads(2)
#' get_tarnwick_threads()
#' set_tarnwick_threads(old)
#' @export
set_tarnwick_threads <- function(n = NULL) {
  if (is.null(n)) {
    n <- default_threads()
  } else {
    if (!is.numeric(n) || length(n) != 1L || is.na(n) || n < 1 || n != round(n))
      stop("n must be a single whole number of at least 1 (or NULL for the default)",
           call. = FALSE)
    n <- min(n, thread_limit())
  }
  old <- get_tarnwick_threads()
  threads_call(1L, as.integer(min(n, .Machine$integer.max)))
  invisible(old)
}

#' @rdname set_tarnwick_threads
#' @export
get_tarnwick_threads <- function() threads_call(0L, 0L)

threads_call <- function(set, value) {
  .C("tarnwick_threads_c", as.integer(set), value = as.integer(value),
     PACKAGE = "tarnwick")$value
}

# The most threads the environment allows: OMP_THREAD_LIMIT when set to a
# positive number, 2 under R CMD check's core limit.
thread_limit <- function() {
  limit <- Inf
  omp <- suppressWarnings(as.integer(Sys.getenv("OMP_THREAD_LIMIT", "")))
  if (!is.na(omp) && omp >= 1L) limit <- min(limit, omp)
  check <- Sys.getenv("_R_CHECK_LIMIT_CORES_", "")
  if (nzchar(check) && !identical(tolower(check), "false")) limit <- min(limit, 2)
  limit
}

# The count at load: the option, the environment variable, or half the
# cores; within thread_limit(), at least 1.
default_threads <- function() {
  read <- function(x) {
    x <- suppressWarnings(as.numeric(x))
    if (length(x) == 1L && !is.na(x) && x >= 1) floor(x) else NA
  }
  n <- read(getOption("tarnwick.threads"))
  if (is.na(n)) n <- read(Sys.getenv("TARNWICK_THREADS", ""))
  if (is.na(n)) {
    cores <- if (requireNamespace("parallelly", quietly = TRUE))
      parallelly::availableCores() else parallel::detectCores()
    n <- if (is.na(cores)) 1 else max(1, floor(cores / 2))
  }
  max(1, min(n, thread_limit()))
}
