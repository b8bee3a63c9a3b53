test_that("the path of three nodes grounds the node the table names", {
  w <- undirected(3, list(c(1, 2, 1), c(2, 3, 1)))
  r <- fast_res(w, sources = c(0, 0, 1), sinks = c(2, 1, 2))
  expect_equal(r$resistance, c(2, 1, 1))
  expect_equal(r$fidelity, c(1, 1, 1))
  for (g in 1:3) expect_equal(r$inverses[[g]], grounded_inverse(w, g))
  # Weighted by R, the currents of one unit of current: 1 on each tie of the
  # pair's path, in its direction.
  expect_equal(r$sums$friend_weighted, rbind(c(0, 2, 0), c(0, 0, 2), c(0, 0, 0)))
  # Plain, at 1 volt: 1/2 per tie for (0, 2), 1 for the others.
  expect_equal(r$sums$friend, rbind(c(0, 1.5, 0), c(0, 0, 1.5), c(0, 0, 0)))
  expect_equal(r$sums$friend_root[1, 2], 1 / sqrt(2) + 1)
  for (k in c("enemy", "enemy_weighted", "enemy_root"))
    expect_equal(r$sums[[k]], matrix(0, 3, 3))
})

test_that("no pairs: inverses returned, sums zero, per-pair vectors untouched", {
  w <- undirected(4, list(c(1, 2, 1), c(2, 3, 2), c(3, 4, 1), c(4, 1, 1)))
  out <- .C("get_resistances_fast_symmetric_c", as.double(w), as.double(matrix(1, 4, 4)), 4L,
            integer(0), integer(0), 0L, R = 5, Q = 5, s9 = rep(7, 16), s10 = rep(7, 16),
            s11 = rep(7, 16), s12 = rep(7, 16), s13 = rep(7, 16), s14 = rep(7, 16),
            L0 = double(9), L1 = double(9), L2 = double(9), PACKAGE = "tarnwick")
  expect_equal(c(out$R, out$Q), c(5, 5))
  for (k in paste0("s", 9:14)) expect_equal(out[[k]], double(16))
  expect_equal(matrix(out$L2, 3), grounded_inverse(w, 3))
})

test_that("resistances equal the Laplacian pseudo-inverse's, with and without hostile ties", {
  for (seed in 1:6) {
    n <- 4 + 5 * seed
    w <- random_connected(n, 2 * n, seed)
    pairs <- distinct_pairs(n)
    expected <- pinv_resistance(w)[cbind(pairs$s + 1, pairs$t + 1)]
    r <- fast_res(w, sources = pairs$s, sinks = pairs$t)
    expect_equal(r$resistance, expected, tolerance = 1e-10)
    expect_equal(r$fidelity, rep(1, nrow(pairs)))
    # Swapping source and sink transposes the currents.
    swapped <- fast_res(w, sources = pairs$t, sinks = pairs$s)
    expect_equal(swapped$sums$friend_weighted, t(r$sums$friend_weighted), tolerance = 1e-12)
    signs <- matrix(1, n, n)
    signs[sample.int(n * n, n)] <- -1
    h <- fast_res(w, signs, pairs$s, pairs$t)
    expect_equal(h$resistance, expected, tolerance = 1e-10)
    expect_true(all(h$fidelity >= -1 - 1e-12 & h$fidelity <= 1 + 1e-12))
    expect_true(any(h$fidelity < 1))
    # The split only moves current between the friend and enemy sums.
    expect_equal(h$sums$friend_weighted + h$sums$enemy_weighted, r$sums$friend_weighted,
                 tolerance = 1e-12)
  }
})

test_that("each pair's R and fidelity are those of its own voltage solve", {
  for (seed in 1:3) {
    n <- 8 + 3 * seed
    w <- random_ring(n, n %/% 2, 40 + seed)
    signs <- some_hostile(w)
    pairs <- distinct_pairs(n)
    fast <- fast_res(w, signs, pairs$s, pairs$t)
    solves <- mapply(function(s, t) unlist(solve_sym(w, signs, s, t)[c("resistance", "fidelity")]),
                     pairs$s, pairs$t)
    expect_equal(fast$resistance, solves["resistance", ], tolerance = 1e-10)
    expect_equal(fast$fidelity, solves["fidelity", ], tolerance = 1e-9)
  }
})

test_that("nodes hanging off the source or the sink do not take their place in the split", {
  # Random trees plus a few ties have many such nodes; the voltages read
  # from an inverse put them a rounding error away from their terminal.
  for (seed in c(43, 101)) {
    n <- 14
    w <- random_connected(n, 5, seed)
    signs <- some_hostile(w)
    pairs <- distinct_pairs(n)
    fast <- fast_res(w, signs, pairs$s, pairs$t)
    expected <- mapply(function(s, t) reference_fidelity(w, signs, s + 1, t + 1), pairs$s, pairs$t)
    expect_equal(fast$fidelity, expected, tolerance = 1e-9)
  }
})

test_that("a pair whose source is its sink gets R = 0, Q = 1 and adds nothing", {
  w <- random_connected(6, 5, 3)
  signs <- matrix(1, 6, 6); signs[1, 2] <- signs[2, 1] <- -1
  for (s in list(matrix(1, 6, 6), signs)) {
    with_self <- fast_res(w, s, c(0, 2, 4), c(3, 2, 1))
    without <- fast_res(w, s, c(0, 4), c(3, 1))
    expect_equal(with_self$resistance[2], 0)
    expect_equal(with_self$fidelity[2], 1)
    expect_identical(with_self$sums, without$sums)
  }
})

test_that("on several components each pair gets what its component alone gives", {
  a <- random_connected(6, 4, 11)
  b <- random_connected(5, 3, 12)
  first <- c(1, 3, 4, 7, 9, 11); second <- c(2, 5, 8, 10, 12)  # node 6 is isolated
  n <- 12
  w <- matrix(0, n, n)
  w[first, first] <- a
  w[second, second] <- b
  pairs <- distinct_pairs(n)
  for (hostile in c(FALSE, TRUE)) {
    signs <- matrix(1, n, n); sa <- matrix(1, 6, 6); sb <- matrix(1, 5, 5)
    if (hostile) {
      signs[first[2], first[5]] <- signs[first[5], first[2]] <- -1
      sa[2, 5] <- sa[5, 2] <- -1
    }
    r <- fast_res(w, signs, pairs$s, pairs$t)
    comp <- integer(n); comp[first] <- 1L; comp[second] <- 2L
    cs <- comp[pairs$s + 1]; ct <- comp[pairs$t + 1]
    across <- cs != ct | cs == 0
    expect_true(all(r$resistance[across] == Inf))
    if (hostile) expect_true(all(is.nan(r$fidelity[across]))) else
      expect_equal(r$fidelity[across], rep(1, sum(across)))
    ra <- pinv_resistance(a); rb <- pinv_resistance(b)
    inside <- which(!across)
    local <- function(v) match(v, if (comp[v[1]] == 1) first else second)
    for (p in inside) {
      nodes <- c(pairs$s[p], pairs$t[p]) + 1
      ref <- if (comp[nodes[1]] == 1) ra else rb
      ij <- local(nodes)
      expect_equal(r$resistance[p], ref[ij[1], ij[2]], tolerance = 1e-10)
    }
    # The sums are those of the two components called alone, placed back.
    pa <- distinct_pairs(6); pb <- distinct_pairs(5)
    alone_a <- fast_res(a, sa, pa$s, pa$t)
    alone_b <- fast_res(b, sb, pb$s, pb$t)
    for (k in names(r$sums)) {
      expected <- matrix(0, n, n)
      expected[first, first] <- alone_a$sums[[k]]
      expected[second, second] <- alone_b$sums[[k]]
      expect_identical(r$sums[[k]], expected)
    }
    expect_identical(r$fidelity[!across & cs == 1], alone_a$fidelity)
    # The first inverse holds node 0's component grounded at node 0 and the
    # other component grounded at its lowest node (node 1), nothing in between.
    L0 <- r$inverses[[1]]
    expect_equal(L0[first[-1] - 1, first[-1] - 1], grounded_inverse(a, 1))
    expect_equal(L0[second[-1] - 1, second[-1] - 1], grounded_inverse(b, 1))
    expect_equal(L0[second[1] - 1, ], double(n - 1))
    expect_equal(L0[first[-1] - 1, second - 1], matrix(0, 5, 5))
  }
})

test_that("bad arguments raise R errors that name them, and nothing is written", {
  w <- undirected(3, list(c(1, 2, 1), c(2, 3, 1)))
  call <- function(n, src, snk, count = length(src)) {
    R <- rep(-7, max(1, length(src)))
    out <- .C("get_resistances_fast_symmetric_c", as.double(w), as.double(matrix(1, 3, 3)),
              as.integer(n), as.integer(src), as.integer(snk), as.integer(count), R = R,
              Q = R, double(9), double(9), double(9), double(9), double(9), double(9),
              L0 = rep(-7, 4), double(4), double(4), PACKAGE = "tarnwick", NAOK = TRUE)
    out
  }
  expect_error(call(2, 0, 1), "n \\(argument 3\\) is 2; it must be at least 3")
  expect_error(call(3, c(0, 3), c(1, 1)), "pair 2: the source \\(argument 4, element 2\\) is 3; it must be a node index in 0..2")
  expect_error(call(3, 0, -1), "pair 1: the sink \\(argument 5, element 1\\) is -1")
  expect_error(call(3, 0, NA), "pair 1: the sink \\(argument 5, element 1\\) is NA")
  expect_error(call(3, 0, 1, count = -1), "count \\(argument 6\\) is -1; it must be at least 0")
  expect_error(.C("get_resistances_fast_symmetric_c", as.double(w), as.double(w), 3, 0L, 1L, 1L,
                  0, 0, double(9), double(9), double(9), double(9), double(9), double(9),
                  double(4), double(4), double(4), PACKAGE = "tarnwick"), "wrong type")
  # The sound call after the failed ones writes its results.
  expect_equal(call(3, 0, 2)$R, 2)
})

test_that("progress lines follow pairs 0, 1000, 2000 whatever debug_mode is", {
  w <- undirected(3, list(c(1, 2, 1), c(2, 3, 1)))
  lines <- capture.output(invisible(fast_res(w, sources = rep(0L, 2500), sinks = rep(2L, 2500))))
  expect_equal(lines, c("Done: 0 of 2500", "Done: 1000 of 2500", "Done: 2000 of 2500"))
})

test_that("tie currents over all pairs match networkx's edge current-flow betweenness", {
  python <- "/usr/bin/python3"
  skip_if(!file.exists(python), "/usr/bin/python3 is not installed")
  ok <- system2(python, c("-c", shQuote("import networkx, scipy")), stdout = FALSE, stderr = FALSE)
  skip_if(ok != 0, "python3-networkx with scipy is not installed")
  networkx_ecfb <- function(w) {
    edges <- which(upper.tri(w) & w != 0, arr.ind = TRUE)
    script <- tempfile(fileext = ".py")
    writeLines(c(
      "import networkx as nx",
      "G = nx.Graph()",
      sprintf("G.add_edge(%d, %d, weight=%.17g)", edges[, 1] - 1, edges[, 2] - 1, w[edges]),
      "b = nx.edge_current_flow_betweenness_centrality(G, normalized=False, weight='weight')",
      "for (u, v), x in b.items():",
      "    print(min(u, v), max(u, v), repr(x))"), script)
    out <- read.table(text = system2(python, script, stdout = TRUE, stderr = FALSE))
    names(out) <- c("i", "j", "value")
    out
  }
  ours_ecfb <- function(w) {
    n <- nrow(w)
    pairs <- expand.grid(s = seq_len(n) - 1, t = seq_len(n) - 1)
    unit <- fast_res(w, sources = pairs$s, sinks = pairs$t)$sums$friend_weighted
    unit + t(unit)
  }
  # The constant of networkx's definition, from a path of four nodes.
  path <- undirected(4, list(c(1, 2, 1), c(2, 3, 1), c(3, 4, 1)))
  nx_path <- networkx_ecfb(path)
  ratio <- ours_ecfb(path)[cbind(nx_path$i + 1, nx_path$j + 1)] / nx_path$value
  expect_equal(ratio, rep(ratio[1], 3))
  factor <- ratio[1]
  expect_true(factor > 0)
  w <- random_connected(25, 40, 7)
  nx_w <- networkx_ecfb(w)
  ours <- ours_ecfb(w)[cbind(nx_w$i + 1, nx_w$j + 1)]
  expect_equal(ours, factor * nx_w$value, tolerance = 1e-9)
})

test_that("arguments 7 to 14 agree with get_resistances_c on connected networks", {
  skip_if_not(is.loaded("get_resistances_c", PACKAGE = "tarnwick"))
  for (seed in 1:4) {
    n <- 5 + 4 * seed
    # (A ring: with nodes that hang off a terminal, rounding in a solve can
    # lift one of them above the source, and the split then starts there.)
    w <- random_ring(n, n, 100 + seed)
    pairs <- distinct_pairs(n)
    for (signs in list(matrix(1, n, n), some_hostile(w))) {
      fast <- fast_res(w, signs, pairs$s, pairs$t)
      general <- general_res(w, signs, pairs$s, pairs$t)
      expect_equal(fast$resistance, general$resistance, tolerance = 1e-9)
      expect_equal(fast$fidelity, general$fidelity, tolerance = 1e-9)
      for (k in names(general$sums))
        expect_equal(fast$sums[[k]], general$sums[[k]], tolerance = 1e-9, info = k)
    }
  }
})
