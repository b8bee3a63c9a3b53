# Workloads that time the library alone, one entry point each, for comparing
# two builds of it (compare.R). Each entry builds its inputs once and returns
# a function that makes one call; inputs are seeded, so both builds see the
# same networks. Sizes are chosen so that one call takes about 0.2 to 2 s.

sym_network <- function(n, degree, seed) {
  set.seed(seed)
  w <- matrix(0, n, n)
  for (i in 2:n) { j <- sample.int(i - 1, 1); w[i, j] <- w[j, i] <- runif(1, 0.5, 2) }
  ties <- sum(w > 0) / 2
  while (ties < degree / 2 * n) {
    ab <- sample.int(n, 2)
    if (w[ab[1], ab[2]] == 0) ties <- ties + 1
    w[ab[1], ab[2]] <- w[ab[2], ab[1]] <- runif(1, 0.5, 2)
  }
  w
}

hostile_signs <- function(w, share, seed) {
  set.seed(seed)
  s <- matrix(1, nrow(w), ncol(w))
  ties <- which(upper.tri(w) & w > 0, arr.ind = TRUE)
  pick <- ties[runif(nrow(ties)) < share, , drop = FALSE]
  s[pick] <- -1
  s[pick[, 2:1, drop = FALSE]] <- -1
  s
}

digraph <- function(n, E, seed) {
  set.seed(seed)
  list(edges = c(sample.int(n, E, TRUE) - 1L, sample.int(n, E, TRUE) - 1L),
       w = 1 / sample(1:4, E, TRUE), n = as.integer(n), E = as.integer(E))
}

resistances_call <- function(w, s, src, snk) {
  n <- nrow(w); nn <- n * n; p <- length(src)
  function() capture.output(res <- .C("get_resistances_c", w, s, as.integer(n), as.integer(src),
                                as.integer(snk), as.integer(p), double(p), double(p), double(nn),
                                double(nn), double(nn), double(nn), double(nn), double(nn),
                                PACKAGE = "tarnwick"))
}

fast_call <- function(w, s, src, snk) {
  n <- nrow(w); nn <- n * n; p <- length(src); m <- (n - 1)^2
  function() capture.output(res <- .C("get_resistances_fast_symmetric_c", w, s, as.integer(n),
                                as.integer(src), as.integer(snk), as.integer(p), double(p),
                                double(p), double(nn), double(nn), double(nn), double(nn),
                                double(nn), double(nn), double(m), double(m), double(m),
                                PACKAGE = "tarnwick"))
}

# All pairs of a random symmetric network of n nodes (average degree 8),
# with a share of hostile ties.
all_pairs <- function(make_call, n, seed, hostile = 0) {
  w <- sym_network(n, 8, seed)
  pairs <- which(upper.tri(w), arr.ind = TRUE) - 1L
  s <- if (hostile > 0) hostile_signs(w, hostile, seed + 1) else matrix(1, n, n)
  make_call(w, s, pairs[, 1], pairs[, 2])
}

workloads <- list(
  resistances_symmetric = function() all_pairs(resistances_call, 300, 300),
  resistances_hostile = function() all_pairs(resistances_call, 200, 200, hostile = 0.25),
  resistances_directed = function() {
    w <- sym_network(150, 8, 150)
    ties <- which(upper.tri(w) & w > 0, arr.ind = TRUE)
    kind <- sample(3, nrow(ties), replace = TRUE)
    w[ties[kind == 1, 2:1, drop = FALSE]] <- 0
    unequal <- ties[kind == 2, , drop = FALSE]
    w[unequal] <- w[unequal] * runif(nrow(unequal), 0.3, 3)
    src <- sample.int(150, 500, replace = TRUE) - 1L
    snk <- as.integer((src + sample.int(149, 500, replace = TRUE)) %% 150)
    resistances_call(w, matrix(1, 150, 150), src, snk)
  },
  fast_symmetric = function() all_pairs(fast_call, 300, 301),
  fast_symmetric_hostile = function() all_pairs(fast_call, 200, 202, hostile = 0.25),
  solve_volts_symmetric = function() {
    w <- sym_network(1200, 6, 500)
    function() .C("solve_volts_symmetric_c", w, matrix(1, 1200, 1200), 1200L, 0L, 1199L, 0, 0,
                  double(1200), double(1200), PACKAGE = "tarnwick")
  },
  dijkstra_all = function() {
    g <- digraph(2000, 10000, 2000)
    function() .C("dijkstra_all", g$edges, g$w, double(g$n * g$n), g$n, g$E, PACKAGE = "tarnwick")
  },
  betweenness_full = function() {
    g <- digraph(2000, 10000, 2001)
    function() .C("betweenness_geodesic_full", g$edges, g$w, double(g$E), double(g$n), g$n, g$E,
                  0L, PACKAGE = "tarnwick")
  },
  betweenness_full_socio = function() {
    set.seed(302)
    n <- 1000L
    a <- matrix(0, n, n)
    a[sample.int(n * n, 6 * n)] <- 1 / sample(1:4, 6 * n, TRUE)
    diag(a) <- 0
    function() .C("betweenness_geodesic_full_socio", a, double(n * n), double(n), n, 0L,
                  PACKAGE = "tarnwick")
  },
  recourse_full = function() {
    g <- digraph(200, 800, 26)
    function() .C("recourse_betweenness_full", g$edges, weights = g$w, double(g$E), g$n, g$E, 0L,
                  Inf, PACKAGE = "tarnwick", NAOK = TRUE)
  },
  components_edges = function() {
    g <- digraph(100000, 500000, 7)
    function() for (i in 1:20) .C("network_components_edges", g$edges, integer(g$n), g$n, g$E,
                                  PACKAGE = "tarnwick")
  },
  clustering = function() {
    set.seed(1000)
    n <- 700L
    a <- matrix(0, n, n)
    a[sample.int(n * n, 5 * n)] <- runif(5 * n)
    diag(a) <- 0
    function() .C("clustering_statistics_socio", a, n, double(n), double(n), PACKAGE = "tarnwick")
  },
  short_length_statistics = function() {
    g <- digraph(1000, 5000, 8)
    function() .C("short_length_statistics", g$edges, g$w, g$n, g$E, double(g$n), double(g$n),
                  double(g$n), double(g$n), PACKAGE = "tarnwick")
  },
  projection = function() {
    set.seed(1)
    n <- 500L
    a <- matrix(0, n, n)
    for (i in 2:n) { j <- sample.int(i - 1, 1); a[i, j] <- a[j, i] <- 1 }
    cm <- a + 0.05
    diag(cm) <- 0
    x <- runif(2 * n, 0, 20)
    function() .C("network_projection_by_connectivity", cm, n, 400L, 2L, 0L, 0L, x, 0L,
                  integer(1), PACKAGE = "tarnwick")
  }
)
