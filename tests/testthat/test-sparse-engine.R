# The sparse engine against the dense path (both solvers forced), against
# networkx's resistance distances, through effective_resistance(engine =),
# and its refusals.

# The per-tie sums of the sparse engine added up per entry of an n x n matrix.
tie_sums_as_matrices <- function(ties, n) {
  keys <- tarnwick:::current_sum_names
  lapply(stats::setNames(keys, keys),
         function(k) {
           m <- matrix(0, n, n)
           keys <- (ties$to - 1) * n + ties$from
           s <- rowsum(ties[[k]], keys)
           m[as.integer(rownames(s))] <- s[, 1]
           diag(m) <- 0
           m
         })
}

test_that("the sparse engine gives the dense path's resistances, fidelities and tie sums", {
  cases <- list(
    random = sparse_case(30, 1),
    signed = sparse_case(30, 2, hostile = 0.3),
    disconnected = sparse_case(36, 3, groups = 3, hostile = 0.2),
    isolates = sparse_case(30, 4, isolates = 4, hostile = 0.2),
    parallel = sparse_case(25, 5, parallel = 10, hostile = 0.25),
    loops = sparse_case(25, 6, groups = 2, loops = 5))
  for (name in names(cases)) {
    net <- cases[[name]]
    pairs <- random_pairs(net$n, 40, 10)
    dense <- effective_resistance(net, pairs, engine = "dense", progress = FALSE,
                                  currents = "matrix")
    # One shape from both engines: the same ties, in the same order.
    dense_ties <- effective_resistance(net, pairs, engine = "dense", progress = FALSE)$currents
    expect_equal(effective_resistance(net, pairs, engine = "sparse", progress = FALSE)$currents,
                 dense_ties, tolerance = 1e-9, info = name)
    for (solver in c("cholesky", "cg")) {
      info <- paste(name, solver)
      r <- tarnwick:::sparse_resistances(net, pairs[, 1], pairs[, 2], solver = solver)
      expect_equal(r$solver, c(cholesky = "cholesky", cg = "conjugate gradients")[[solver]],
                   info = info)
      expect_equal(r$resistance, dense$pairs$resistance, tolerance = 1e-9, info = info)
      expect_equal(r$fidelity, dense$pairs$fidelity, tolerance = 1e-9, info = info)
      sums <- tie_sums_as_matrices(r$ties, net$n)
      for (k in names(sums))
        expect_equal(sums[[k]], unname(dense$currents[[k]]), tolerance = 1e-9,
                     info = paste(info, k))
    }
  }
})

test_that("the package's call (0 in series) gives the bits of the routine without series", {
  net <- sparse_case(30, 7, groups = 2, parallel = 6, loops = 3, hostile = 0.3)
  pairs <- random_pairs(net$n, 40, 13)
  ties <- tarnwick:::as_edges(net)
  m <- nrow(ties)
  for (solver in c("auto", "cholesky", "cg")) {
    got <- tarnwick:::sparse_pairs_run(ties, net$n, pairs[, 1], pairs[, 2], 1, solver)
    plain <- .C("sparse_resistances_c", tarnwick:::edge_ends0(ties), as.integer(net$n),
                as.integer(m), as.double(ties$weight), as.double(ties$sign), nrow(pairs),
                as.integer(pairs[, 1] - 1L), as.integer(pairs[, 2] - 1L),
                max(0, 1 - tarnwick:::sparse_memory_gb(net$n, m)),
                tarnwick:::solver_codes[[solver]], resistance = double(nrow(pairs)),
                fidelity = double(nrow(pairs)), sums = double(6 * m), solver = integer(1),
                statistics = double(4), PACKAGE = "tarnwick")
    expect_identical(got$resistance, plain$resistance, label = solver)
    expect_identical(got$fidelity,
                     tarnwick:::fidelity_of_reached(plain$resistance, plain$fidelity),
                     label = solver)
    expect_identical(unname(unlist(got$ties)),
                     c(matrix(plain$sums, m, 6)[, tarnwick:::current_sum_args - 8L]),
                     label = solver)
    expect_identical(got$cg_iterations, plain$statistics[3], label = solver)
    expect_true(any(is.infinite(got$resistance)) && any(is.finite(got$resistance)))
  }
})

test_that("the per-tie table follows as_edges() and holds 0 on loops", {
  net <- sparse_case(12, 7, loops = 2, parallel = 2)
  r <- tarnwick:::sparse_resistances(net, c(1, 2), c(5, 9))
  ties <- tarnwick:::as_edges(net)
  expect_equal(names(r$ties), c("from", "to", tarnwick:::current_sum_names))
  expect_equal(r$ties$from, ties$from)
  expect_equal(r$ties$to, ties$to)
  loops <- ties$from == ties$to
  expect_true(any(loops))
  expect_true(all(as.matrix(r$ties[loops, -(1:2)]) == 0))
  # One unit of current leaves each source: its outgoing unit-current sums
  # add to 1 per pair, here 2 pairs from distinct sources.
  out1 <- sum(r$ties$friend_weighted[ties$from == 1] + r$ties$enemy_weighted[ties$from == 1]) -
    sum(r$ties$friend_weighted[ties$to == 1] + r$ties$enemy_weighted[ties$to == 1])
  expect_equal(out1, 1, tolerance = 1e-12)
})

test_that("the sparse engine agrees with networkx on karate and Les Miserables", {
  skip_without_networkx()
  for (graph in c("karate", "lesmis")) {
    w <- networkx_graph(graph)
    want <- networkx_measures(w)$resistance
    n <- nrow(w)
    pairs <- which(upper.tri(w), arr.ind = TRUE)
    for (solver in c("cholesky", "cg")) {
      r <- tarnwick:::sparse_resistances(tarnwick:::read_network(w), pairs[, 1], pairs[, 2],
                                         solver = solver)
      expect_equal(r$resistance, want[pairs], tolerance = 1e-10, info = paste(graph, solver))
    }
  }
})

test_that("effective_resistance() takes the sparse engine when asked or when n is large", {
  net <- sparse_case(40, 8, groups = 2, hostile = 0.2)
  pairs <- random_pairs(40, 30, 11)
  dense <- effective_resistance(net, pairs, engine = "dense", progress = FALSE)
  sparse <- effective_resistance(net, pairs, engine = "sparse")
  expect_match(sparse$method, "^sparse ")
  expect_equal(sparse$pairs, dense$pairs, tolerance = 1e-9)
  expect_equal(names(sparse$currents), c("from", "to", tarnwick:::current_sum_names))
  # Small networks stay dense under "auto"; a ring of 4000 nodes goes sparse.
  expect_equal(effective_resistance(net, pairs, progress = FALSE)$method,
               dense$method)
  ring <- tarnwick_network(data.frame(from = 1:4000, to = c(2:4000, 1)))
  r <- effective_resistance(ring, rbind(c(1, 2001), c(1, 2)))
  expect_match(r$method, "^sparse ")
  expect_equal(r$pairs$resistance, c(1000, 3999 / 4000), tolerance = 1e-10)
})

test_that("the sparse engine refuses directed voltages and NaN strengths with a way out", {
  directed <- matrix(c(0, 1, 0, 0, 0, 1, 1, 0, 0), 3, byrow = TRUE)
  expect_error(voltages(directed, 1, 2, engine = "sparse"),
               "directed networks need the dense path")
  # Directed pairs go to the directed sparse engine, with the dense results.
  expect_equal(effective_resistance(directed, engine = "sparse")$pairs,
               effective_resistance(directed, engine = "dense")$pairs, tolerance = 1e-10)
  # "auto" routes a directed network to the dense path.
  expect_equal(effective_resistance(directed, progress = FALSE)$method, "general")
  w <- matrix(c(0, NaN, 1, NaN, 0, 1, 1, 1, 0), 3)
  expect_error(effective_resistance(w, engine = "sparse"), "contains NA at row 2, column 1")
  expect_error(tarnwick:::sparse_resistances(tarnwick:::read_network(diag(3) * 0 + 1), 1, 2,
                                             memory_gb = -1), "memory_gb")
})

test_that("the memory budget steers the solver, not the results", {
  k <- 30
  id <- matrix(seq_len(k * k), k)
  e <- rbind(cbind(c(id[-k, ]), c(id[-1, ])), cbind(c(id[, -k]), c(id[, -1])))
  net <- tarnwick_network(data.frame(from = e[, 1], to = e[, 2]))
  p <- random_pairs(k * k, 30, 12)
  roomy <- tarnwick:::sparse_resistances(net, p[, 1], p[, 2])
  squeezed <- tarnwick:::sparse_resistances(net, p[, 1], p[, 2], memory_gb = 0)
  expect_equal(roomy$solver, "cholesky")
  expect_gt(roomy$factor_nonzeros, k * k)
  expect_equal(squeezed$solver, "conjugate gradients")
  expect_equal(squeezed$factor_nonzeros, 0)
  expect_gt(squeezed$cg_iterations, nrow(p))
  expect_equal(squeezed$resistance, roomy$resistance, tolerance = 1e-10)
})

test_that("resistance sums from one factor give current_flow_closeness() and the Kirchhoff index", {
  net <- sparse_case(30, 13, groups = 2, isolates = 2, hostile = 0.2)
  got <- tarnwick:::sparse_resistance_sums(net)
  expect_equal(got$closeness, unname(current_flow_closeness(net)), tolerance = 1e-9)
  r <- resistance_matrix(net)
  r[!is.finite(r)] <- 0
  expect_equal(got$resistance_sum, unname(rowSums(r)), tolerance = 1e-9)
  # The index of a node's component: half its members' resistance sums.
  member <- r > 0 | diag(nrow(r)) == 1
  expect_equal(got$kirchhoff_index, unname(drop(member %*% rowSums(r)) / 2), tolerance = 1e-9)
  expect_error(tarnwick:::sparse_resistance_sums(net, memory_gb = 0), "budget")
})
