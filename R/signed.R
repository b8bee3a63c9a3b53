# Structural balance of signed networks: triangle census, balance scores,
# algebraic conflict and the frustration index with its factions.

# The network read as every function reads it, for the signed measures.
signed_network <- function(network, signs, weights, directed, vertices) {
  read_network(network, weights, signs, directed, vertices)
}

stop_on_conflict <- function(net, conflict) {
  if (!is.null(conflict))
    stop(sprintf(paste("the ties between %s and %s have opposite signs: the signed measures",
                       "need one sign per pair of nodes"),
                 node_labels(net, conflict[1]), node_labels(net, conflict[2])), call. = FALSE)
}

check_flag <- function(x, what) {
  if (!(isTRUE(x) || isFALSE(x))) stop(sprintf("%s must be TRUE or FALSE", what), call. = FALSE)
  x
}

check_whole <- function(x, what, minimum) {
  if (!is.numeric(x) || length(x) != 1L || is.na(x) || x < minimum || x != round(x) ||
      x > .Machine$integer.max)
    stop(sprintf("%s must be one whole number of at least %d", what, minimum), call. = FALSE)
  as.integer(x)
}

# A seed for the compiled generators, drawn from R's: set.seed() fixes it.
draw_seed <- function() sample.int(.Machine$integer.max, 1L)

signed_tie_labels <- function(net, ties) {
  ties$from <- node_labels(net, ties$from)
  ties$to <- node_labels(net, ties$to)
  ties
}

triangle_types <- c("+++", "++-", "+--", "---")

#' Triangles of a signed network by their signs
#'
#' Counts the triangles of friendly and hostile ties by their number of
#' hostile ties: `+++` (three friendly ties), `++-`, `+--` and `---`. A
#' triangle is balanced when it holds an even number of hostile ties (`+++`:
#' friends of friends are friends; `+--`: enemies of an enemy are friends)
#' and unbalanced otherwise.
#'
#' The network is read as undirected ties: a directed network's ties both
#' ways between two nodes, and parallel ties, make one tie whose strength is
#' the sum of theirs; they must agree in sign. Self-loops and ties of
#' strength 0 are left out. Triangles are listed once each in order of
#' degree (forward listing), in time about ties^1.5, on the threads of
#' [set_tarnwick_threads()], with the same counts on any number.
#'
#' @inheritParams voltages
#' @inheritSection voltages Input forms
#' @param ties `TRUE` (the default) to count per tie as well; `FALSE` saves
#'   the memory of four counts per tie on large networks.
#' @return A list: `network`, the four counts; `node`, a data frame with one
#'   row per node (named by node) of the four counts and `balance`, the
#'   share of the node's triangles that are balanced (`NaN` without
#'   triangles); with `ties = TRUE`, `ties`, a data frame of one row per tie
#'   (`from`, `to`, `strength`, `sign` and the four counts).
#' @seealso [balance_score()] for the share of balanced triangles of the
#'   whole network, weighted and unweighted.
#' @examples
#' el <- data.frame(from = c(1, 2, 3, 3, 4), to = c(2, 3, 1, 4, 1),
#'                  sign = c(1, -1, -1, 1, 1))
#' tri <- signed_triangles(el)
#' tri$network
#' head(tri$node)
#' @export
signed_triangles <- function(network, signs = NULL, weights = NULL, directed = NULL,
                             vertices = NULL, ties = TRUE) {
  check_flag(ties, "ties")
  net <- signed_network(network, signs, weights, directed, vertices)
  out <- signed_triangles_impl(net, per_tie = ties)
  stop_on_conflict(net, out$conflict)
  counts <- stats::setNames(out$totals[1:4], triangle_types)
  node <- as.data.frame(out$node)
  names(node) <- triangle_types
  node$balance <- (node[[1]] + node[[3]]) / rowSums(out$node)
  rownames(node) <- if (is.null(net$names)) NULL else net$names
  res <- list(network = counts, node = node)
  if (ties) {
    tt <- signed_tie_labels(net, out$ties)
    cnt <- as.data.frame(out$tie_counts)
    names(cnt) <- triangle_types
    res$ties <- cbind(tt, cnt)
  }
  res
}

#' How balanced is a signed network?
#'
#' `"triangles"`: the share of triangles that are balanced (an even number
#' of hostile ties; see [signed_triangles()]), unweighted, and weighted by
#' each triangle's strength, the geometric mean of its three ties'
#' strengths ((s1 s2 s3)^(1/3), in the unit of the strengths, so the
#' weighted share does not depend on that unit). Directed networks are read
#' as undirected ties, as [signed_triangles()] reads them.
#'
#' `"walks"`: closed walks of every length, each weighted by 1/length!, as
#' trace(exp(A)) / trace(exp(|A|)) for the signed adjacency matrix A (entry
#' sign x strength, or sign alone with `weighted = FALSE`): 1 for a
#' balanced network, lower the more walks are unbalanced (a walk counts +1
#' when balanced, -1 when not). Exact (`exact = TRUE`, the default up to
#' 2,000 nodes) from every eigenvalue of both matrices by LAPACK; otherwise
#' estimated: the largest `deflate` eigenvalues of each matrix exactly (by
#' Lanczos iteration, Spectra), the rest of each trace by `probes` random
#' sign vectors (Hutchinson's estimate), each by Lanczos quadrature of up to
#' `steps` steps. The estimate comes with `error`: three standard errors of
#' the probes' mean (plus any quadrature that did not settle), so the exact
#' value lies within `score +- error` but for about 3 calls in 1,000. The
#' probes are drawn from R's generator (`set.seed()` makes the estimate
#' reproducible) and give the same estimate on any number of threads. The
#' exponent is shifted by the largest eigenvalue of |A| (exp(lambda -
#' lambda_max)), so large networks do not overflow.
#'
#' @inheritParams signed_triangles
#' @param method `"triangles"` or `"walks"`.
#' @param weighted walks only: `TRUE` to weight each tie by its strength,
#'   `FALSE` (the default) to count ties by sign alone.
#' @param exact walks only: `TRUE` for the eigen-decomposition, `FALSE` for
#'   the estimate; `NULL` chooses by size.
#' @param probes,steps,deflate the estimate's random vectors, its largest
#'   number of Lanczos steps per vector and the eigenvalues summed exactly.
#' @return A list: `method`; `score`, the balance (`NA`, with a warning, for
#'   a network without triangles under `"triangles"`); `error`, its stated
#'   error (0 where exact); for `"triangles"` also `weighted_score` and
#'   `triangles`, the census of [signed_triangles()].
#' @references Estrada, E. and Benzi, M. (2014). Walk-based measure of
#'   balance in signed networks: detecting lack of balance in social
#'   networks. Physical Review E 90, 042802.
#' @examples
#' balance_score(alliances$ties)
#' balance_score(alliances$ties, "walks")
#' @export
balance_score <- function(network, method = c("triangles", "walks"), signs = NULL,
                          weights = NULL, directed = NULL, vertices = NULL, weighted = FALSE,
                          exact = NULL, probes = 50, steps = 300, deflate = 20) {
  method <- match.arg(method)
  check_flag(weighted, "weighted")
  net <- signed_network(network, signs, weights, directed, vertices)
  if (method == "triangles") {
    out <- signed_triangles_impl(net, per_tie = FALSE)
    stop_on_conflict(net, out$conflict)
    total <- sum(out$totals[1:4])
    if (total == 0) {
      warning("the network has no triangles: its triangle balance is undefined (NA)",
              call. = FALSE)
      return(list(method = method, score = NA_real_, weighted_score = NA_real_, error = 0,
                  triangles = stats::setNames(out$totals[1:4], triangle_types)))
    }
    return(list(method = method, score = (out$totals[1] + out$totals[3]) / total,
                weighted_score = out$totals[5] / out$totals[6], error = 0,
                triangles = stats::setNames(out$totals[1:4], triangle_types)))
  }
  if (is.null(exact)) exact <- net$n <= 2000
  check_flag(exact, "exact")
  probes <- check_whole(probes, "probes", 2)
  steps <- check_whole(steps, "steps", 1)
  deflate <- check_whole(deflate, "deflate", 1)
  if (!exact && net$n < 50) exact <- TRUE
  seed <- if (exact) 0L else draw_seed()
  out <- walk_balance_impl(net, weighted, exact, probes, steps, deflate, seed)
  stop_on_conflict(net, out$conflict)
  if (!out$converged) {
    warning("the Lanczos iteration for the largest eigenvalues did not converge: the walk ",
            "balance is NA; try exact = TRUE or another deflate", call. = FALSE)
    return(list(method = method, score = NA_real_, error = NA_real_, exact = FALSE))
  }
  list(method = method, score = out$ratio, error = out$error, exact = exact)
}

#' Algebraic conflict and a first split into two factions
#'
#' The smallest eigenvalue of the signed Laplacian L = D - A, where A holds
#' sign x strength per tie (sign alone with `weighted = FALSE`) and D the
#' nodes' total strengths: 0 exactly when every component is balanced, and
#' larger the further the network is from balance. The signs of its
#' eigenvector split the nodes into two factions (1 where positive, 2 where
#' negative; `NA` where the entry is 0, as at nodes of other components than
#' the one the eigenvector lives in). The eigenvalue is the least over the
#' components, so a network with a node without ties, or with any balanced
#' component, has conflict 0: give it the component to study. Directed
#' networks are read as undirected ties, as [signed_triangles()] reads them.
#'
#' `engine = "dense"` solves the n x n eigenproblem by LAPACK (time n^3);
#' `"sparse"` runs Spectra's Lanczos iteration (time about iterations x
#' ties, to a relative tolerance of 1e-10), for large networks; `"auto"`
#' takes the dense one up to 1,000 nodes. An iteration that does not
#' converge gives `NA` with a warning.
#'
#' @inheritParams signed_triangles
#' @param weighted `TRUE` (the default) to weight ties by their strengths.
#' @param engine `"auto"`, `"dense"` or `"sparse"`.
#' @return A list: `value`, the eigenvalue; `vector`, the eigenvector (unit
#'   length, its largest entry positive), named by node; `factions`, 1 or
#'   2 per node; `residual`, |L v - value v|.
#' @references Kunegis, J. et al. (2010). Spectral analysis of signed
#'   graphs for clustering, prediction and visualization. SIAM International
#'   Conference on Data Mining, 559-570.
#' @examples
#' ac <- algebraic_conflict(alliances$ties)
#' ac$value
#' ac$factions
#' @export
algebraic_conflict <- function(network, signs = NULL, weights = NULL, directed = NULL,
                               vertices = NULL, weighted = TRUE,
                               engine = c("auto", "dense", "sparse")) {
  engine <- match.arg(engine)
  check_flag(weighted, "weighted")
  net <- signed_network(network, signs, weights, directed, vertices)
  dense <- if (engine == "auto") net$n <= 1000 else engine == "dense"
  out <- algebraic_conflict_impl(net, weighted, dense)
  stop_on_conflict(net, out$conflict)
  if (!out$converged)
    warning("the Lanczos iteration for the smallest eigenvalue did not converge: the ",
            "algebraic conflict is NA; try engine = \"dense\"", call. = FALSE)
  v <- out$vector
  if (!out$converged) v[] <- NA_real_
  factions <- ifelse(abs(v) < 1e-12, NA_integer_, ifelse(v > 0, 1L, 2L))
  nm <- net$names
  list(value = out$value, vector = stats::setNames(v, nm),
       factions = stats::setNames(as.integer(factions), nm), residual = out$residual)
}

#' The frustration index: ties that break balance, and factions
#'
#' The least number of ties (with `weighted = TRUE`, the least total
#' strength) whose sign must change for the network to be balanced, with a
#' partition of the nodes into factions that attains it. A tie breaks
#' balance when it is friendly between factions or hostile within one. With
#' `factions = 2` this is structural balance; with more, generalised
#' balance, where hostile ties may also join three or more factions.
#' Directed networks are read as undirected ties, as [signed_triangles()]
#' reads them.
#'
#' `"heuristic"`: local search. Every other restart starts from a random
#' partition; the others build one node by node, next the node whose
#' placed neighbours favour one faction most clearly (a random node opens
#' each component), each joining the faction that breaks the fewest ties to
#' them. Nodes then move one at a time, and whole patches (nodes of one
#' faction joined by friendly ties in it) together, to the faction that
#' lowers the index most until no move does; then `rounds` times a few
#' random moves and the same descent, kept when no worse. Restarts run on
#' the threads of [set_tarnwick_threads()]; they draw from R's generator
#' (`set.seed()` makes the result reproducible), and the result does not
#' depend on the thread count. Its `bound` comes from a packing of
#' unbalanced cycles (each must hold a tie that breaks balance, so cycles
#' sharing out each tie once bound the index from below): triangles, then
#' for each tie the search's partition breaks, a cycle through it of ties
#' the partition keeps (short cycles first), or the shortest unbalanced
#' cycle through each tie within 6 steps, whichever packing is larger. Near
#' balance the bound is close to the index (0.1% below it on a planted
#' 100,000-node network), and when they meet, `optimal` is `TRUE`.
#'
#' `"exact"`: the heuristic's partition, then integer programming by GLPK
#' for up to `time_limit` seconds, minimising the ties that break balance.
#' For two factions the model holds one binary variable per tie and the
#' cycle inequalities (every cycle must end with an even count of hostile
#' and sign-changed ties) are added as they are violated; for more, binary
#' variables for the nodes' factions and for each tie, with the
#' unbalanced-triangle cuts. When it stops early,
#' `optimal` is `FALSE`, and `bound` is the best bound it proved and `gap`
#' the share (index - bound) / index still open.
#'
#' @inheritParams signed_triangles
#' @param method `"exact"` or `"heuristic"`.
#' @param factions the number of factions, at least 2.
#' @param weighted `FALSE` (the default) counts ties; `TRUE` sums their
#'   strengths.
#' @param time_limit seconds the exact search may take.
#' @param restarts,rounds the local search's restarts and its rounds of
#'   random moves per restart (`NULL`: 20 restarts, and 200 rounds up to
#'   10,000 nodes, 20 beyond).
#' @return A list: `index`; `factions`, 1 to `factions` per node, named by
#'   node; `broken`, the ties that break balance (`from`, `to`, `strength`,
#'   `sign`); `bound`, a proven lower bound of the index; `gap`, (index -
#'   bound) / index (0 when the index is 0); `optimal`, `TRUE` when the
#'   index is proven least; `method`.
#' @references Aref, S., Mason, A. J. and Wilson, M. C. (2020). A modeling
#'   and computational study of the frustration index in signed networks.
#'   Networks 75, 95-110. Doreian, P. and Mrvar, A. (1996). A partitioning
#'   approach to structural balance. Social Networks 18, 149-168.
#' @examples
#' fi <- frustration_index(alliances$ties)
#' fi$index
#' fi$broken
#' frustration_index(alliances$ties, factions = 3)$index
#' @export
frustration_index <- function(network, method = c("exact", "heuristic"), factions = 2,
                              signs = NULL, weights = NULL, directed = NULL, vertices = NULL,
                              weighted = FALSE, time_limit = 60, restarts = NULL,
                              rounds = NULL) {
  method <- match.arg(method)
  factions <- check_whole(factions, "factions", 2)
  check_flag(weighted, "weighted")
  if (!is.numeric(time_limit) || length(time_limit) != 1L || is.na(time_limit) ||
      time_limit <= 0)
    stop("time_limit must be one positive number of seconds", call. = FALSE)
  net <- signed_network(network, signs, weights, directed, vertices)
  restarts <- check_whole(if (is.null(restarts)) 20 else restarts, "restarts", 1)
  rounds <- check_whole(if (is.null(rounds)) (if (net$n <= 10000) 200 else 20) else rounds,
                        "rounds", 0)
  out <- frustration_impl(net, weighted, factions, method == "exact", time_limit, restarts,
                          rounds, draw_seed())
  stop_on_conflict(net, out$conflict)
  broken <- signed_tie_labels(net, out$ties[out$broken, , drop = FALSE])
  rownames(broken) <- NULL
  list(index = out$index, factions = stats::setNames(out$faction, net$names),
       broken = broken, bound = out$bound,
       gap = if (out$index > 0) (out$index - out$bound) / out$index else 0,
       optimal = out$optimal, method = method)
}
