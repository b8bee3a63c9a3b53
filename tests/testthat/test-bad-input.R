# What users pass, good or bad, through .C and through the R functions: every
# call either raises an R error that says what is wrong or returns the
# defined result; no argument changes; nothing is written past an output.

big <- .Machine$double.xmax
e0 <- function(tails, heads) as.integer(c(tails, heads))  # a 0-based edge list

# n = 5: a NaN, a negative and a zero weight (left out), an infinite one
# (length 0), a self-loop and a duplicate edge whose larger weight decides.
odd_edges <- e0(c(0, 0, 2, 0, 0, 3, 2, 3), c(1, 2, 3, 4, 4, 3, 3, 1))
odd_weights <- c(NaN, Inf, 2, -1, 0, 1, 4, 1)
odd_dist <- c(0, 1.25, 0, 0.25, big)
# n = 4: NaN and a negative entry are no ties, Inf is a tie of length 0; the
# unreached node 3 keeps the total tie length 0.5.
odd_socio <- matrix(c(0, -1, 0, 0,  NaN, 0, 2, 0,  Inf, 0, 0, 0,  0, 0, 0, 0), 4)
triangle <- matrix(c(0, 1, 1, 1, 0, 1, 1, 1, 0), 3)
huge_square <- 46341L                       # n*n > .Machine$integer.max
huge_cube <- 1291L                          # n^3 > .Machine$integer.max, n*n fits

expect_dist <- function(expected, at = 3L) function(r) expect_equal(head(r[[at]], length(expected)), expected)

c_rows <- list(
  # Whole numbers stored as doubles, and a wrong argument count: R refuses
  # them against the registered types before the library runs.
  c_row("network_components_edges: labels stored as doubles", "network_components_edges",
        list(e0(0, 1), c(0, 1), 2L, 1L), "wrong type for argument 2"),
  c_row("process_for_enemies_c: n stored as a double", "process_for_enemies_c",
        list(triangle, triangle, c(1, 0.5, 0), double(9), double(9), double(1), double(1), 3),
        "wrong type for argument 8"),
  c_row("pair_sequence_straight: n stored as a double", "pair_sequence_straight",
        list(3, integer(6)), "wrong type for argument 1"),
  c_row("network_projection_by_connectivity: D stored as a double",
        "network_projection_by_connectivity",
        list(triangle, 3L, 5L, 2, 0L, 0L, double(6), 0L, integer(1)), "wrong type for argument 4"),
  c_row("betweenness_geodesic_full: one argument missing", "betweenness_geodesic_full",
        list(e0(0, 1), 1, double(1), double(2), 2L, 1L),
        "Incorrect number of arguments \\(6\\), expecting 7"),
  # Shortest paths.
  c_row("floyd_warshall: n NA", "floyd_warshall", list(guarded(1), NA_integer_),
        "floyd_warshall: n \\(argument 2\\) is NA"),
  c_row("floyd_warshall: n negative", "floyd_warshall", list(guarded(1), -1L),
        "n \\(argument 2\\) is -1; it must be at least 0"),
  c_row("floyd_warshall: n*n overflows", "floyd_warshall", list(guarded(1), huge_square),
        "n \\(argument 2\\) is 46341; n\\*n exceeds"),
  c_row("floyd_warshall: n = 0 writes nothing", "floyd_warshall", list(guarded(0), 0L)),
  c_row("floyd_warshall: NaN and infinite distances", "floyd_warshall",
        list(c(0, NaN, Inf, 0, -Inf, 0, 1, 2, 0, guard_real, guard_real, guard_real), 3L),
        check = function(r) expect_length(r[[1]], 9 + guard_count)),
  c_row("floyd_warshall: double n refused by type", "floyd_warshall", list(double(1), 1),
        "wrong type for argument 2"),
  c_row("dijkstra_single: NaN, negative, zero and infinite weights, duplicates, self-loop",
        "dijkstra_single", list(odd_edges, odd_weights, guarded(5), 5L, 8L, 0L, -1L),
        check = expect_dist(odd_dist)),
  c_row("dijkstra_single: target far out of range means no early stop", "dijkstra_single",
        list(odd_edges, odd_weights, guarded(5), 5L, 8L, 0L, -1000000L),
        check = expect_dist(odd_dist)),
  c_row("dijkstra_single: NA target means no early stop", "dijkstra_single",
        list(odd_edges, odd_weights, guarded(5), 5L, 8L, 0L, NA_integer_),
        check = expect_dist(odd_dist)),
  c_row("dijkstra_single: tail NA", "dijkstra_single",
        list(e0(c(0, NA), c(1, 2)), c(1, 1), guarded(3), 3L, 2L, 0L, -1L),
        "edge 1 \\(row 2\\) has tail NA"),
  c_row("dijkstra_single: negative head", "dijkstra_single",
        list(e0(0, -3), 1, guarded(3), 3L, 1L, 0L, -1L), "edge 0 \\(row 1\\) has head -3"),
  c_row("dijkstra_single: head n", "dijkstra_single",
        list(e0(0, 3), 1, guarded(3), 3L, 1L, 0L, -1L), "has head 3; node numbers must lie in 0..2"),
  c_row("dijkstra_single: source NA", "dijkstra_single",
        list(e0(0, 1), 1, guarded(3), 3L, 1L, NA_integer_, -1L), "source \\(argument 6\\) is NA"),
  c_row("dijkstra_single: source n", "dijkstra_single",
        list(e0(0, 1), 1, guarded(3), 3L, 1L, 3L, -1L), "source \\(argument 6\\) is 3"),
  c_row("dijkstra_single: E negative", "dijkstra_single",
        list(e0(0, 1), 1, guarded(3), 3L, -2L, 0L, -1L), "E \\(argument 5\\) is -2"),
  c_row("dijkstra_single: 2E overflows", "dijkstra_single",
        list(e0(0, 1), 1, guarded(3), 3L, .Machine$integer.max, 0L, -1L),
        "the 2E entries of the edge list exceed"),
  c_row("dijkstra_single: empty network writes nothing", "dijkstra_single",
        list(integer(0), double(0), guarded(0), 0L, 0L, 0L, -1L)),
  c_row("dijkstra_single: no edges", "dijkstra_single",
        list(integer(0), double(0), guarded(3), 3L, 0L, 1L, -1L), check = expect_dist(c(big, 0, big))),
  c_row("dijkstra_single: edges stored as doubles refused by type", "dijkstra_single",
        list(c(0, 1), 1, double(2), 2L, 1L, 0L, -1L), "wrong type for argument 1"),
  c_row("dijkstra_single: NaN weight refused without NAOK", "dijkstra_single",
        list(e0(0, 1), NaN, double(2), 2L, 1L, 0L, -1L), "NA/NaN/Inf in foreign function call \\(arg 2\\)",
        naok = FALSE),
  c_row("dijkstra_all: n*n overflows", "dijkstra_all",
        list(e0(0, 1), 1, guarded(1), huge_square, 1L), "n \\(argument 4\\) is 46341; n\\*n exceeds"),
  c_row("dijkstra_all: odd weights", "dijkstra_all", list(odd_edges, odd_weights, guarded(25), 5L, 8L),
        check = function(r) expect_equal(r[[3]][1:5], odd_dist)),
  c_row("dijkstra_all: head out of range", "dijkstra_all",
        list(e0(c(0, 1), c(1, 9)), c(1, 1), guarded(9), 3L, 2L), "edge 1 \\(row 2\\) has head 9"),
  c_row("dijkstra_single_socio: NaN, negative and infinite ties", "dijkstra_single_socio",
        list(odd_socio, guarded(4), 4L, 0L), check = expect_dist(c(0, 0.5, 0, 0.5), at = 2L)),
  c_row("dijkstra_single_socio: source negative", "dijkstra_single_socio",
        list(triangle, guarded(3), 3L, -1L), "source \\(argument 4\\) is -1"),
  c_row("dijkstra_single_socio: n*n overflows", "dijkstra_single_socio",
        list(double(1), guarded(1), huge_square, 0L), "n \\(argument 3\\) is 46341; n\\*n exceeds"),
  # Geodesic betweenness.
  c_row("betweenness_geodesic_single: odd weights", "betweenness_geodesic_single",
        list(odd_edges, odd_weights, guarded(40), guarded(5), 5L, 8L, 0L, -1L),
        check = function(r) expect_equal(head(r[[4]], 5), odd_dist)),
  # The sizes are refused before the edge list is read: a short one is never overrun.
  c_row("betweenness_geodesic_single: E*n overflows", "betweenness_geodesic_single",
        list(integer(2), 1, guarded(1), guarded(1), 50000L, 50000L, 0L, -1L),
        "edge-path table \\(E\\*n\\) has 2500000000 entries"),
  c_row("betweenness_geodesic_single: source NA", "betweenness_geodesic_single",
        list(e0(0, 1), 1, guarded(2), guarded(2), 2L, 1L, NA_integer_, -1L),
        "source \\(argument 7\\) is NA"),
  c_row("betweenness_geodesic_full: odd weights", "betweenness_geodesic_full",
        list(odd_edges, odd_weights, guarded(8), guarded(5), 5L, 8L, 0L),
        check = function(r) {
          expect_true(all(is.finite(head(r[[3]], 8))))
          expect_equal(head(r[[3]], 8)[c(1, 4, 5, 6)], c(0, 0, 0, 0))  # unused edges carry nothing
        }),
  c_row("betweenness_geodesic_full: k NA", "betweenness_geodesic_full",
        list(e0(0, 1), 1, guarded(1), guarded(2), 2L, 1L, NA_integer_),
        "weighting switch k \\(argument 7\\) is NA"),
  c_row("betweenness_geodesic_full: tail negative", "betweenness_geodesic_full",
        list(e0(-1, 1), 1, guarded(1), guarded(2), 2L, 1L, 0L), "has tail -1"),
  c_row("betweenness_geodesic_single_socio: n^3 overflows", "betweenness_geodesic_single_socio",
        list(double(1), guarded(1), guarded(1), huge_cube, 0L),
        "tie-path table \\(n\\^3\\) has 2151685171 entries"),
  c_row("betweenness_geodesic_single_socio: source n", "betweenness_geodesic_single_socio",
        list(triangle, guarded(27), guarded(3), 3L, 3L), "source \\(argument 5\\) is 3"),
  c_row("betweenness_geodesic_single_socio: odd ties", "betweenness_geodesic_single_socio",
        list(odd_socio, guarded(64), guarded(4), 4L, 0L),
        check = function(r) expect_equal(head(r[[3]], 4), c(0, 0.5, 0, 0.5))),
  c_row("betweenness_geodesic_full_socio: n*n overflows", "betweenness_geodesic_full_socio",
        list(double(1), guarded(1), guarded(1), huge_square, 0L), "n \\(argument 4\\) is 46341"),
  c_row("betweenness_geodesic_full_socio: k NA", "betweenness_geodesic_full_socio",
        list(triangle, guarded(9), guarded(3), 3L, NA_integer_),
        "weighting switch k \\(argument 5\\) is NA"),
  c_row("betweenness_geodesic_full_socio: odd ties", "betweenness_geodesic_full_socio",
        list(odd_socio, guarded(16), guarded(4), 4L, 0L),
        check = function(r) expect_false(anyNA(head(r[[3]], 4)))),
  # Electrical.
  c_row("process_for_enemies_c: n = 0", "process_for_enemies_c",
        list(double(0), double(0), double(0), guarded(0), guarded(0), guarded(1), guarded(1), 0L),
        "n \\(argument 8\\) is 0; it must be at least 1"),
  c_row("process_for_enemies_c: n*n overflows", "process_for_enemies_c",
        list(double(1), double(1), double(1), guarded(1), guarded(1), guarded(1), guarded(1),
             huge_square), "n \\(argument 8\\) is 46341; n\\*n exceeds"),
  c_row("process_for_enemies_c: NaN and infinite voltages", "process_for_enemies_c",
        list(triangle, matrix(1, 3, 3), c(NaN, Inf, -Inf), guarded(9), guarded(9), guarded(1),
             guarded(1), 3L)),
  c_row("solve_volts_symmetric_c: n = 2", "solve_volts_symmetric_c",
        list(double(4), double(4), 2L, 0L, 1L, guarded(1), guarded(1), guarded(2), guarded(2)),
        "n \\(argument 3\\) is 2; it must be at least 3"),
  c_row("solve_volts_symmetric_c: sink NA", "solve_volts_symmetric_c",
        list(triangle, matrix(1, 3, 3), 3L, 0L, NA_integer_, guarded(1), guarded(1), guarded(3),
             guarded(3)), "sink \\(argument 5\\) is NA"),
  c_row("solve_volts_symmetric_c: source and sink equal", "solve_volts_symmetric_c",
        list(triangle, matrix(1, 3, 3), 3L, 1L, 1L, guarded(1), guarded(1), guarded(3), guarded(3)),
        "source and sink \\(arguments 4 and 5\\) are both node 1"),
  c_row("solve_volts_symmetric_c: n*n overflows", "solve_volts_symmetric_c",
        list(double(1), double(1), huge_square, 0L, 1L, guarded(1), guarded(1), guarded(1),
             guarded(1)), "n\\*n exceeds"),
  c_row("solve_volts_symmetric_c: NaN conductance passes through", "solve_volts_symmetric_c",
        list(matrix(c(0, NaN, 1, NaN, 0, 1, 1, 1, 0), 3), matrix(1, 3, 3), 3L, 0L, 1L,
             guarded(1), guarded(1), guarded(3), guarded(3))),
  # Components, clustering, symmetry, pairs.
  c_row("network_components_edges: head NA", "network_components_edges",
        list(e0(0, NA), guarded(2, type = "integer"), 2L, 1L), "edge 0 \\(row 1\\) has head NA"),
  c_row("network_components_edges: E negative", "network_components_edges",
        list(integer(0), guarded(2, type = "integer"), 2L, -1L), "E \\(argument 4\\) is -1"),
  c_row("network_components_edges: duplicates and self-loops", "network_components_edges",
        list(e0(c(0, 0, 2, 3), c(1, 1, 2, 2)), c(0:3, rep(guard_int, guard_count)), 4L, 4L),
        check = function(r) {
          lab <- head(r[[2]], 4)
          expect_equal(lab[1], lab[2])
          expect_equal(lab[3], lab[4])
          expect_false(lab[1] == lab[3])
        }),
  c_row("network_components_socio: n*n overflows", "network_components_socio",
        list(double(1), huge_square, guarded(1, type = "integer")), "n \\(argument 2\\) is 46341"),
  c_row("network_components_socio: NaN and infinite ties", "network_components_socio",
        list(odd_socio, 4L, guarded(4, type = "integer"))),
  c_row("clustering_statistics_socio: NaN and infinite ties", "clustering_statistics_socio",
        list(odd_socio, 4L, guarded(4), guarded(4))),
  c_row("clustering_statistics_socio: n NA", "clustering_statistics_socio",
        list(double(1), NA_integer_, guarded(1), guarded(1)), "n \\(argument 2\\) is NA"),
  c_row("short_length_statistics: odd weights", "short_length_statistics",
        list(odd_edges, odd_weights, 5L, 8L, guarded(5), guarded(5), guarded(5), guarded(5))),
  c_row("short_length_statistics: 2E overflows", "short_length_statistics",
        list(e0(0, 1), 1, 2L, .Machine$integer.max, guarded(2), guarded(2), guarded(2), guarded(2)),
        "E \\(argument 4\\) is 2147483647"),
  c_row("short_length_statistics: tail n", "short_length_statistics",
        list(e0(2, 1), 1, 2L, 1L, guarded(2), guarded(2), guarded(2), guarded(2)), "has tail 2"),
  c_row("sym_test: E negative", "sym_test", list(e0(0, 1), 1, 0L, -1L, guarded(1, type = "integer")),
        "E \\(argument 4\\) is -1"),
  c_row("sym_test: NaN weights and node numbers out of any range", "sym_test",
        list(e0(c(-5, 7), c(7, -5)), c(NaN, NaN), 0L, 2L, guarded(1, type = "integer")),
        check = function(r) expect_true(head(r[[5]], 1) >= 0)),
  c_row("pair_sequence_straight: n NA", "pair_sequence_straight",
        list(NA_integer_, guarded(0, type = "integer")), "n \\(argument 1\\) is NA"),
  c_row("pair_sequence_straight: 2 n(n-1)/2 overflows", "pair_sequence_straight",
        list(46342L, guarded(0, type = "integer")), "n must be at most 46341"),
  c_row("pair_sequence_straight: n = 1 writes nothing", "pair_sequence_straight",
        list(1L, guarded(0, type = "integer"))),
  # Layouts: arguments (C, N, sweeps, D, mode, unused, [threshold,] x, verbose, result).
  c_row("network_projection_by_connectivity: N*N overflows", "network_projection_by_connectivity",
        list(double(1), huge_square, 5L, 2L, 0L, 0L, guarded(1), 0L, guarded(1, type = "integer")),
        "N \\(argument 2\\) is 46341"),
  c_row("network_projection_by_connectivity: N*D overflows", "network_projection_by_connectivity",
        list(double(1), 40000L, 5L, 60000L, 0L, 0L, guarded(1), 0L, guarded(1, type = "integer")),
        "N\\*D \\(arguments 2 and 4\\) is 40000\\*60000"),
  c_row("network_projection_by_connectivity: D = 0", "network_projection_by_connectivity",
        list(triangle, 3L, 5L, 0L, 0L, 0L, guarded(0), 0L, guarded(1, type = "integer")),
        "D \\(argument 4\\) is 0; it must be at least 1"),
  c_row("network_projection_by_connectivity: NaN and infinite connectivities",
        "network_projection_by_connectivity",
        list(odd_socio, 4L, 20L, 2L, 0L, 0L, guarded(8, 0.5), 0L, guarded(1, type = "integer"))),
  c_row("network_projection_by_connectivity_sparsish: N NA",
        "network_projection_by_connectivity_sparsish",
        list(double(1), NA_integer_, 5L, 2L, 0L, 0L, 0, guarded(1), 0L, guarded(1, type = "integer")),
        "N \\(argument 2\\) is NA"),
  c_row("network_projection_by_connectivity_sparsish: N*D overflows",
        "network_projection_by_connectivity_sparsish",
        list(double(1), 40000L, 5L, 60000L, 0L, 0L, 0, guarded(1), 0L, guarded(1, type = "integer")),
        "N\\*D"),
  c_row("network_projection_by_connectivity_sparsish: NaN threshold and ties",
        "network_projection_by_connectivity_sparsish",
        list(odd_socio, 4L, 20L, 2L, 1L, 0L, NaN, guarded(8, 0.5), 0L, guarded(1, type = "integer"))),
  c_row("network_projection_by_connectivity_trial: N*N overflows",
        "network_projection_by_connectivity_trial",
        list(double(1), huge_square, 5L, 2L, 0L, 0L, guarded(1), 0L, guarded(1, type = "integer")),
        "N \\(argument 2\\) is 46341"),
  c_row("network_projection_by_connectivity_trial: negative sweep limit runs no sweep",
        "network_projection_by_connectivity_trial",
        list(triangle, 3L, -4L, 2L, 0L, 0L, guarded(6, 0.25), 0L, guarded(1, type = "integer")),
        check = function(r) expect_equal(head(r[[7]], 6), rep(0.25, 6)))
)

test_that("bad and odd inputs through .C: an error that says why, or the defined result", {
  for (row in c_rows) run_bad_row(row)
})

na_socio <- triangle; na_socio[2, 3] <- NA
named <- matrix(c(0, 1, 1, 1, 0, 1, 1, 1, 0), 3, dimnames = list(letters[1:3], letters[1:3]))
two_nodes <- matrix(c(0, 1, 1, 0), 2)
empty <- matrix(0, 0, 0)
edge_df <- data.frame(from = c(1, 2, 3), to = c(2, 3, 1))
# odd_socio without its negative entry, which the R functions refuse.
odd_socio_r <- replace(odd_socio, odd_socio < 0, 0)
# The same without its NaN, which the R functions refuse as NA.
odd_socio_inf <- replace(odd_socio_r, is.nan(odd_socio_r), 0)

r_rows <- list(
  bad_row("voltages: NA tie", voltages, list(na_socio, 1, 2), "the sociomatrix contains NA at row 2, column 3"),
  bad_row("voltages: source NA", voltages, list(triangle, NA_real_, 2), "source contain NA"),
  bad_row("voltages: sink out of range", voltages, list(triangle, 1, 4), "node 4 in sink does not exist"),
  bad_row("voltages: source not whole", voltages, list(triangle, 1.5, 2), "source must be whole node numbers"),
  bad_row("voltages: two sources", voltages, list(triangle, 1:2, 3), "source and sink must each be one node"),
  bad_row("voltages: unknown name", voltages, list(named, "a", "z"), "node 'z' in sink does not exist"),
  bad_row("voltages: source equals sink", voltages, list(named, "b", "b"), "source and sink are the same node \\(b\\)"),
  bad_row("voltages: two nodes", voltages, list(two_nodes, 1, 2),
          check = function(r) { expect_equal(r$resistance, 1); expect_equal(r$voltage, c(1, 0)) }),
  bad_row("voltages: empty network", voltages, list(empty, 1, 2),
          "node 1 in source does not exist: nodes are numbered 1 to 0"),
  bad_row("voltages: signs of the wrong size", voltages, list(triangle, 1, 2, matrix(1, 2, 2)),
          "signs must be a 3 x 3 matrix"),
  bad_row("voltages: signs NA", voltages, list(triangle, 1, 2, matrix(NA_real_, 3, 3)), "signs contain NA"),
  bad_row("voltages: not square", voltages, list(matrix(1, 2, 5), 1, 2), "must be square"),
  bad_row("voltages: character matrix read as an edge list with a weight column", voltages,
          list(matrix("a", 3, 3), 1, 2), "weights must be numeric"),
  bad_row("voltages: a list", voltages, list(list(1, 2, 3), 1, 2), "network must be a numeric sociomatrix"),
  bad_row("voltages: edge weights of the wrong length", voltages, list(edge_df, 1, 2, NULL, c(1, 2)),
          "weights must have one value per edge \\(3\\), not 2"),
  bad_row("voltages: Inf conductance", voltages,
          list(matrix(c(0, Inf, 1, Inf, 0, 1, 1, 1, 0), 3), 1, 3),
          check = function(r) expect_length(r$voltage, 3)),
  bad_row("signed_currents: volts of the wrong length", signed_currents, list(triangle, c(1, 0)),
          "volts must be numeric with one value per node \\(3\\), not 2"),
  bad_row("signed_currents: character volts", signed_currents, list(triangle, c("1", "0", "0")),
          "volts must be numeric"),
  bad_row("signed_currents: empty network", signed_currents, list(empty, double(0)), "the network has no nodes"),
  bad_row("signed_currents: NaN volts", signed_currents, list(triangle, c(NaN, 1, 0)),
          "volts must be known at every node; it is NA at 1"),
  bad_row("signed_currents: NA volts", signed_currents, list(triangle, c(1, NA, 0)),
          "volts must be known at every node; it is NA at 2"),
  bad_row("signed_currents: infinite volts", signed_currents, list(triangle, c(1, Inf, 0)),
          check = function(r) expect_equal(dim(r$friend), c(3, 3))),
  bad_row("effective_resistance: pairs with NA", effective_resistance,
          list(triangle, matrix(c(1, NA), 1)), "the pairs' sinks contain NA"),
  bad_row("effective_resistance: pair out of range", effective_resistance,
          list(triangle, matrix(c(1, 7), 1)), "node 7 in the pairs' sinks does not exist"),
  bad_row("effective_resistance: pair of one node", effective_resistance,
          list(triangle, matrix(c(2, 2), 1)), "same node \\(2\\) in pair 1"),
  bad_row("effective_resistance: three-column pairs", effective_resistance,
          list(triangle, matrix(1:3, 1)), "pairs must be a two-column matrix"),
  bad_row("effective_resistance: chunk size 0", effective_resistance,
          list(triangle, NULL, NULL, NULL, FALSE, 0), "chunk_size must be a positive whole number"),
  bad_row("effective_resistance: NA chunk size", effective_resistance,
          list(triangle, NULL, NULL, NULL, FALSE, NA), "chunk_size must be a positive whole number"),
  bad_row("effective_resistance: empty network", effective_resistance, list(empty),
          check = function(r) expect_equal(nrow(r$pairs), 0)),
  bad_row("network_components: empty network", network_components, list(empty),
          check = function(r) { expect_equal(r$no, 0); expect_length(r$membership, 0) }),
  bad_row("network_components: NA tie", network_components, list(na_socio), "contains NA at row 2, column 3"),
  bad_row("network_components: edge list with NA", network_components,
          list(data.frame(from = c(1, NA), to = c(2, 3))), "the edge list's tails contain NA"),
  bad_row("network_components: edge list with node 0", network_components,
          list(data.frame(from = c(0, 1), to = c(1, 2)), NULL), "node 0 in the edge list's tails does not exist"),
  bad_row("network_components: NaN tie, refused as NA", network_components, list(odd_socio_r),
          "the sociomatrix contains NA at row 1, column 2"),
  bad_row("network_components: infinite ties", network_components, list(odd_socio_inf),
          check = function(r) expect_length(r$membership, 4)),
  bad_row("clustering_ratios: weights of the wrong length", clustering_ratios, list(edge_df, c(1, 2)),
          "weights must have one value per edge \\(3\\), not 2"),
  bad_row("clustering_ratios: NA weight", clustering_ratios, list(edge_df, c(1, NA, 1)), "weights contain NA \\(edge 2\\)"),
  bad_row("clustering_ratios: NaN weight, refused as NA", clustering_ratios,
          list(edge_df, c(NaN, Inf, 1)), "weights contain NA \\(edge 1\\)"),
  bad_row("clustering_ratios: infinite weights", clustering_ratios, list(edge_df, c(0, Inf, 1)),
          check = function(r) expect_equal(nrow(r), 3)),
  bad_row("clustering_ratios: negative weight", clustering_ratios, list(edge_df, c(1, Inf, -1)),
          "weights must not be negative: edge 3 has weight -1; give a hostile tie .*sign -1"),
  bad_row("clustering_ratios: empty network", clustering_ratios, list(empty),
          check = function(r) expect_equal(nrow(r), 0)),
  bad_row("is_symmetric_edges: empty edge list", is_symmetric_edges,
          list(data.frame(from = numeric(0), to = numeric(0))), check = function(r) expect_true(r)),
  bad_row("is_symmetric_edges: NaN weights, refused as NA", is_symmetric_edges,
          list(data.frame(from = c(1, 2), to = c(2, 1)), c(NaN, NaN)),
          "weights contain NA \\(edge 1\\)"),
  bad_row("is_symmetric_edges: logical network", is_symmetric_edges, list(list(1, 2)), "network must be"),
  bad_row("node_pairs: NA", node_pairs, list(NA), "n must be one whole number"),
  bad_row("node_pairs: negative", node_pairs, list(-1), "n must be one whole number"),
  bad_row("node_pairs: fraction", node_pairs, list(2.5), "n must be one whole number"),
  bad_row("node_pairs: Inf", node_pairs, list(Inf), "too many pairs|n must be"),
  bad_row("node_pairs: two values", node_pairs, list(c(3, 4)), "n must be one whole number"),
  bad_row("node_pairs: huge n", node_pairs, list(1e6), "1e\\+06 nodes have too many pairs"),
  bad_row("node_pairs: largest n whose pairs fit, plus one", node_pairs, list(46342), "too many pairs"),
  bad_row("node_pairs: none", node_pairs, list(0), check = function(r) expect_equal(dim(r), c(0, 2))),
  bad_row("project_network: dim 0", project_network, list(triangle, 0), "dim must be one whole number, at least 1"),
  bad_row("project_network: dim NA", project_network, list(triangle, NA), "dim must be one whole number"),
  bad_row("project_network: start of the wrong size", project_network, list(triangle, 2, matrix(0, 2, 2)),
          "start must be a 3 x 2 numeric matrix"),
  bad_row("project_network: start NA", project_network, list(triangle, 2, matrix(NA_real_, 3, 2)),
          "start contains NA"),
  bad_row("project_network: sweeps negative", project_network,
          list(triangle, 2, NULL, "stress", NULL, -1), "sweeps must be one number, at least 0"),
  bad_row("project_network: floor NA", project_network, list(triangle, 2, NULL, "stress", NA),
          "floor must be one number, at least 0"),
  bad_row("project_network: unknown mode", project_network, list(triangle, 2, NULL, "spring"), "should be one of"),
  bad_row("project_network: NA tie", project_network, list(na_socio), "contains NA"),
  bad_row("project_network: infinite ties", project_network,
          list(odd_socio_inf, 2, matrix(c(0, 1, 0, 1, 0, 0, 1, 1), 4), "stress", 0, 20),
          check = function(r) expect_equal(dim(r), c(4, 2))),
  bad_row("project_network: empty network", project_network, list(empty),
          check = function(r) expect_equal(dim(r), c(0, 2))),
  bad_row("plot_network: layout with too few rows", plot_network, list(triangle, matrix(0, 2, 2)),
          "layout must be a numeric matrix with 3 rows"),
  bad_row("plot_network: tie_width of the wrong size", plot_network,
          list(triangle, matrix(c(0, 1, 0, 0, 0, 1), 3), NULL, matrix(0, 2, 2)),
          "tie_width must be one number per tie \\(3\\) or a 3 x 3 numeric matrix"),
  bad_row("plot_network: NaN tie_width", plot_network,
          list(triangle, matrix(c(0, 1, 0, 0, 0, 1), 3), NULL, matrix(NaN, 3, 3)))
)

test_that("bad and odd inputs through the R functions: an error that says why, or a result", {
  grDevices::pdf(NULL)
  on.exit(grDevices::dev.off())
  for (row in r_rows) run_bad_row(row)
})

# The directed voltage solve, the resistances over pair lists and the
# recourse routines. For the recourse calls the weight vector the library
# changes while it runs comes back in the result: it must equal the one passed.
dir3 <- matrix(c(0, 2, 1, 1, 0, 3, 1, 0.5, 0), 3)   # asymmetric, n = 3
ones3 <- matrix(1, 3, 3)
odd_cond <- matrix(c(0, NaN, Inf, -1, 0, 3, 1, 0.5, 0), 3)
# Symmetric, no hostile tie, but the Laplacian grounded at node 0 is singular.
singular3 <- matrix(c(0, 1, 1, 1, 0, -0.5, 1, -0.5, 0), 3)
volts_args <- function(w, s, n, a, b, m = max(n, 0L))
  list(w, s, n, a, b, guarded(1), guarded(1), guarded(m), guarded(m))
# (`cells`: the length of the n x n outputs, 1 where n*n is to be refused.)
res_args <- function(w, s, n, src, snk, p = length(src), m = length(src), cells = max(n, 0L)^2)
  c(list(w, s, n, as.integer(src), as.integer(snk), p, guarded(m), guarded(m)),
    replicate(6, guarded(cells), simplify = FALSE))
fast_args <- function(w, s, n, src, snk, p = length(src), m = length(src),
                      cells = max(n, 0L)^2, reduced = max(n - 1L, 0L)^2)
  c(res_args(w, s, n, src, snk, p, m, cells), replicate(3, guarded(reduced), simplify = FALSE))
# Edges 0->1, 1->2 (weight 1) and 0->2 (0.25), as (tails, heads).
rc_edges <- e0(c(0, 1, 0), c(1, 2, 2))
rc_weights <- c(1, 1, 0.25)
odd_rc_weights <- c(NaN, -Inf, 5e-324)
same_weights <- function(passed, at = 2L) function(r) expect_identical(head(r[[at]], length(passed)), passed)
sd_args <- function(edges, w, n, E, s, t, p, m = E)
  list(edges, w, guarded(m), guarded(max(n, 0L)), n, E, s, t, p)

c_rows_new <- list(
  c_row("solve_volts_notsymmetric_c: directed network", "solve_volts_notsymmetric_c",
        volts_args(dir3, ones3, 3L, 0L, 2L),
        check = function(r) {
          expect_equal(r[[6]][1], 0.75)
          expect_equal(head(r[[8]], 3), c(1, 2 / 3, 0))
        }),
  c_row("solve_volts_notsymmetric_c: NaN, infinite and negative conductances",
        "solve_volts_notsymmetric_c", volts_args(odd_cond, ones3, 3L, 0L, 2L),
        check = function(r) expect_equal(head(r[[8]], 3)[c(1, 3)], c(1, 0))),
  c_row("solve_volts_notsymmetric_c: n = 2", "solve_volts_notsymmetric_c",
        volts_args(double(4), double(4), 2L, 0L, 1L), "n \\(argument 3\\) is 2; it must be at least 3"),
  c_row("solve_volts_notsymmetric_c: n NA", "solve_volts_notsymmetric_c",
        volts_args(double(1), double(1), NA_integer_, 0L, 1L, 1L), "n \\(argument 3\\) is NA"),
  c_row("solve_volts_notsymmetric_c: n*n overflows", "solve_volts_notsymmetric_c",
        volts_args(double(1), double(1), huge_square, 0L, 1L, 1L), "n \\(argument 3\\) is 46341; n\\*n exceeds"),
  c_row("solve_volts_notsymmetric_c: source NA", "solve_volts_notsymmetric_c",
        volts_args(dir3, ones3, 3L, NA_integer_, 1L), "source \\(argument 4\\) is NA"),
  c_row("solve_volts_notsymmetric_c: sink n", "solve_volts_notsymmetric_c",
        volts_args(dir3, ones3, 3L, 0L, 3L), "sink \\(argument 5\\) is 3"),
  c_row("solve_volts_notsymmetric_c: source and sink equal", "solve_volts_notsymmetric_c",
        volts_args(dir3, ones3, 3L, 2L, 2L), "source and sink \\(arguments 4 and 5\\) are both node 2"),
  c_row("solve_volts_notsymmetric_c: sink stored as a double", "solve_volts_notsymmetric_c",
        list(dir3, ones3, 3L, 0L, 1, double(1), double(1), double(3), double(3)), "wrong type for argument 5"),
  c_row("get_resistances_c: directed pairs", "get_resistances_c", res_args(dir3, ones3, 3L, c(0, 2), c(2, 0)),
        check = function(r) expect_equal(head(r[[7]], 2), c(0.75, 5 / 11))),
  c_row("get_resistances_c: NaN, infinite and negative conductances and signs", "get_resistances_c",
        res_args(odd_cond, matrix(c(1, -1, NaN, Inf, 1, 1, 1, 1, 1), 3), 3L, 0:1, c(2, 0))),
  c_row("get_resistances_c: no pairs leaves zero sums", "get_resistances_c",
        res_args(dir3, ones3, 3L, integer(0), integer(0)),
        check = function(r) for (k in 9:14) expect_equal(head(r[[k]], 9), double(9))),
  c_row("get_resistances_c: n = 0 and no pairs writes nothing", "get_resistances_c",
        res_args(double(0), double(0), 0L, integer(0), integer(0))),
  c_row("get_resistances_c: P negative", "get_resistances_c",
        res_args(dir3, ones3, 3L, integer(0), integer(0), -1L), "P \\(argument 6\\) is -1"),
  c_row("get_resistances_c: P NA", "get_resistances_c",
        res_args(dir3, ones3, 3L, integer(0), integer(0), NA_integer_), "P \\(argument 6\\) is NA"),
  c_row("get_resistances_c: n = 2 with a pair", "get_resistances_c",
        res_args(double(4), double(4), 2L, 0, 1), "n \\(argument 3\\) is 2; solving 1 pair needs at least 3 nodes"),
  # The size is refused before the pair list (here far shorter than P) is read.
  c_row("get_resistances_c: n*n overflows", "get_resistances_c",
        res_args(double(1), double(1), huge_square, 0, 1, .Machine$integer.max, 1L, 1L), "n\\*n exceeds"),
  c_row("get_resistances_c: sink out of range", "get_resistances_c",
        res_args(dir3, ones3, 3L, c(0, 1), c(1, 3)),
        "pair 2: the sink \\(argument 5, element 2\\) is 3; it must be a node index in 0..2"),
  c_row("get_resistances_c: source NA", "get_resistances_c",
        res_args(dir3, ones3, 3L, NA, 1), "pair 1: the source \\(argument 4, element 1\\) is NA"),
  c_row("get_resistances_c: source negative", "get_resistances_c",
        res_args(dir3, ones3, 3L, -1, 1), "pair 1: the source \\(argument 4, element 1\\) is -1"),
  c_row("get_resistances_c: source and sink equal", "get_resistances_c",
        res_args(dir3, ones3, 3L, c(0, 1), c(1, 1)),
        "pair 2: source and sink \\(arguments 4 and 5, element 2\\) are both node 1"),
  c_row("get_resistances_fast_symmetric_c: pairs of the triangle", "get_resistances_fast_symmetric_c",
        fast_args(triangle, ones3, 3L, c(0, 1), c(1, 2)),
        check = function(r) expect_equal(head(r[[7]], 2), c(2 / 3, 2 / 3))),
  c_row("get_resistances_fast_symmetric_c: a pair of one node has resistance 0",
        "get_resistances_fast_symmetric_c", fast_args(triangle, ones3, 3L, 1, 1),
        check = function(r) expect_equal(r[[7]][1], 0)),
  c_row("get_resistances_fast_symmetric_c: no pairs", "get_resistances_fast_symmetric_c",
        fast_args(triangle, ones3, 3L, integer(0), integer(0)),
        check = function(r) expect_equal(head(r[[15]], 4), c(2, 1, 1, 2) / 3)),
  c_row("get_resistances_fast_symmetric_c: NaN and infinite conductances", "get_resistances_fast_symmetric_c",
        fast_args(matrix(c(0, NaN, Inf, NaN, 0, 1, Inf, 1, 0), 3), ones3, 3L, 0, 2)),
  # The failed inversion frees its scratch (memcheck: no definite leak).
  c_row("get_resistances_fast_symmetric_c: singular Laplacian", "get_resistances_fast_symmetric_c",
        fast_args(singular3, ones3, 3L, 0, 1), "error in the matrix library: Matrix is singular"),
  c_row("get_resistances_fast_symmetric_c: count negative", "get_resistances_fast_symmetric_c",
        fast_args(triangle, ones3, 3L, integer(0), integer(0), -3L), "count \\(argument 6\\) is -3"),
  c_row("get_resistances_fast_symmetric_c: n = 2", "get_resistances_fast_symmetric_c",
        fast_args(double(4), double(4), 2L, 0, 1), "n \\(argument 3\\) is 2; it must be at least 3"),
  c_row("get_resistances_fast_symmetric_c: n*n overflows", "get_resistances_fast_symmetric_c",
        fast_args(double(1), double(1), huge_square, 0, 1, .Machine$integer.max, 1L, 1L, 1L), "n\\*n exceeds"),
  c_row("get_resistances_fast_symmetric_c: source out of range", "get_resistances_fast_symmetric_c",
        fast_args(triangle, ones3, 3L, c(0, 7), c(1, 2)), "pair 2: the source \\(argument 4, element 2\\) is 7"),
  c_row("get_resistances_fast_symmetric_c: sink NA", "get_resistances_fast_symmetric_c",
        fast_args(triangle, ones3, 3L, 0, NA), "pair 1: the sink \\(argument 5, element 1\\) is NA"),
  c_row("get_resistances_fast_symmetric_c: pairs stored as doubles", "get_resistances_fast_symmetric_c",
        replace(fast_args(triangle, ones3, 3L, 0, 1), 4, list(0)), "wrong type for argument 4"),
  # Recourse.
  c_row("recourse_betweenness_single_sd: removing each edge", "recourse_betweenness_single_sd",
        sd_args(rc_edges, rc_weights, 3L, 3L, 0L, 2L, Inf),
        check = function(r) {
          same_weights(rc_weights)(r)
          expect_equal(head(r[[3]], 3)[c(1, 3)], c(2, 0))
          expect_gt(r[[3]][2], 1e300)
          expect_true(is.finite(r[[3]][2]))
        }),
  c_row("recourse_betweenness_single_sd: NaN, -Inf and denormal weights, NaN penalty",
        "recourse_betweenness_single_sd", sd_args(rc_edges, odd_rc_weights, 3L, 3L, 0L, 2L, NaN),
        check = same_weights(odd_rc_weights)),
  c_row("recourse_betweenness_single_sd: negative penalty", "recourse_betweenness_single_sd",
        sd_args(rc_edges, rc_weights, 3L, 3L, 0L, 2L, -1), check = same_weights(rc_weights)),
  c_row("recourse_betweenness_single_sd: source equals target", "recourse_betweenness_single_sd",
        sd_args(rc_edges, rc_weights, 3L, 3L, 1L, 1L, 1),
        check = function(r) { same_weights(rc_weights)(r); expect_equal(head(r[[3]], 3), double(3)) }),
  c_row("recourse_betweenness_single_sd: n = 0 writes nothing", "recourse_betweenness_single_sd",
        sd_args(integer(0), double(0), 0L, 0L, 5L, NA_integer_, 1)),
  c_row("recourse_betweenness_single_sd: target NA", "recourse_betweenness_single_sd",
        sd_args(rc_edges, rc_weights, 3L, 3L, 0L, NA_integer_, 1), "target \\(argument 8\\) is NA"),
  c_row("recourse_betweenness_single_sd: source negative", "recourse_betweenness_single_sd",
        sd_args(rc_edges, rc_weights, 3L, 3L, -1L, 2L, 1), "source \\(argument 7\\) is -1"),
  c_row("recourse_betweenness_single_sd: head n", "recourse_betweenness_single_sd",
        sd_args(e0(0, 3), 1, 3L, 1L, 0L, 2L, 1), "edge 0 \\(row 1\\) has head 3"),
  c_row("recourse_betweenness_single_sd: E negative", "recourse_betweenness_single_sd",
        sd_args(integer(0), double(0), 3L, -1L, 0L, 2L, 1, 0L), "E \\(argument 6\\) is -1"),
  c_row("recourse_betweenness_single_sd: 2E overflows", "recourse_betweenness_single_sd",
        sd_args(e0(0, 1), 1, 3L, .Machine$integer.max, 0L, 2L, 1, 1L), "the 2E entries of the edge list exceed"),
  # Every recourse call holds an E*n table: refused before the short edge list is read.
  c_row("recourse_betweenness_single_sd: E*n overflows", "recourse_betweenness_single_sd",
        sd_args(integer(2), 1, 50000L, 50000L, 0L, 1L, 1, 1L),
        "edge-path table \\(E\\*n\\) has 2500000000 entries"),
  c_row("recourse_betweenness_single_sd: penalty stored as an integer", "recourse_betweenness_single_sd",
        sd_args(rc_edges, rc_weights, 3L, 3L, 0L, 2L, 1L), "wrong type for argument 9"),
  c_row("recourse_betweenness_one_source: odd weights, duplicates and a self-loop",
        "recourse_betweenness_one_source",
        list(odd_edges, odd_weights, guarded(40), guarded(5), 5L, 8L, 0L, Inf),
        check = function(r) {
          same_weights(odd_weights)(r)
          expect_equal(head(r[[4]], 5), odd_dist)
          expect_equal(head(r[[3]], 40)[1:8], double(8))  # column of the source
        }),
  # The table's size is refused before the (short) edge list is read.
  c_row("recourse_betweenness_one_source: E*n overflows", "recourse_betweenness_one_source",
        list(integer(2), 1, guarded(1), guarded(1), 50000L, 50000L, 0L, 1),
        "recourse table \\(E\\*n\\) has 2500000000 entries"),
  c_row("recourse_betweenness_one_source: source n", "recourse_betweenness_one_source",
        list(rc_edges, rc_weights, guarded(9), guarded(3), 3L, 3L, 3L, 1), "source \\(argument 7\\) is 3"),
  c_row("recourse_betweenness_one_source: n NA", "recourse_betweenness_one_source",
        list(rc_edges, rc_weights, guarded(9), guarded(3), NA_integer_, 3L, 0L, 1), "n \\(argument 5\\) is NA"),
  c_row("recourse_betweenness_one_source: tail NA", "recourse_betweenness_one_source",
        list(e0(c(0, NA), c(1, 2)), c(1, 1), guarded(6), guarded(3), 3L, 2L, 0L, 1),
        "edge 1 \\(row 2\\) has tail NA"),
  c_row("recourse_betweenness_one_source: n = 0 writes nothing", "recourse_betweenness_one_source",
        list(integer(0), double(0), guarded(0), guarded(0), 0L, 0L, 0L, 1)),
  c_row("recourse_betweenness_full: odd weights and penalty 0", "recourse_betweenness_full",
        list(odd_edges, odd_weights, guarded(8), 5L, 8L, 0L, 0),
        check = function(r) {
          same_weights(odd_weights)(r)
          expect_equal(head(r[[3]], 8), double(8))
        }),
  c_row("recourse_betweenness_full: one node gives NaN", "recourse_betweenness_full",
        list(e0(0, 0), 1, guarded(1), 1L, 1L, 0L, 1), check = function(r) expect_true(is.nan(r[[3]][1]))),
  c_row("recourse_betweenness_full: weighting 1 with a zero-length edge", "recourse_betweenness_full",
        list(rc_edges, c(Inf, 1, 1), guarded(3), 3L, 3L, 1L, Inf), check = same_weights(c(Inf, 1, 1))),
  c_row("recourse_betweenness_full: E*n overflows", "recourse_betweenness_full",
        list(integer(2), 1, guarded(1), 50000L, 50000L, 0L, 1),
        "edge-path table \\(E\\*n\\) has 2500000000 entries"),
  c_row("recourse_betweenness_full: k NA", "recourse_betweenness_full",
        list(rc_edges, rc_weights, guarded(3), 3L, 3L, NA_integer_, 1),
        "weighting switch k \\(argument 6\\) is NA"),
  c_row("recourse_betweenness_full: head negative", "recourse_betweenness_full",
        list(e0(0, -2), 1, guarded(1), 3L, 1L, 0L, 1), "edge 0 \\(row 1\\) has head -2"),
  c_row("recourse_betweenness_full: E NA", "recourse_betweenness_full",
        list(rc_edges, rc_weights, guarded(3), 3L, NA_integer_, 0L, 1), "E \\(argument 5\\) is NA")
)

test_that("bad and odd inputs through .C, resistance and recourse entry points", {
  for (row in c_rows_new) run_bad_row(row)
})

test_that("a recourse call stopped by an interrupt leaves the weight vector as it was", {
  set.seed(11)
  # Dense enough that the searches with one edge penalised, one per edge and
  # near endpoint, take about ten seconds on one thread here, a hundred
  # times the time limit below (the work grows with the edges: 20,000 take
  # one second); the library polls every 256 searches, so the limit lands
  # inside the call's work on any machine and stops it there.
  n <- 400L; E <- 200000L
  edges <- c(sample(0:(n - 1L), E, TRUE), sample(0:(n - 1L), E, TRUE))
  w <- c(runif(E - 3), NaN, Inf, 0)
  interrupted_call <- function(...) {
    # The time limit reaches the call through the library's interrupt
    # poll, which unwinds it. The arguments are evaluated before the limit
    # is set and the limit is lifted before any other exit code runs, so
    # that only the call's own work can reach it.
    args <- list(...)
    threads <- set_tarnwick_threads(1)
    on.exit(set_tarnwick_threads(threads), add = TRUE)
    setTimeLimit(elapsed = 0.1)
    on.exit(setTimeLimit(), add = TRUE, after = FALSE)
    do.call(.C, c(list("recourse_betweenness_full"), args, list(PACKAGE = "tarnwick", NAOK = TRUE)))
  }
  run_bad_row(bad_row("recourse_betweenness_full: interrupted", interrupted_call,
                      list(edges, w, guarded(E), n, E, 0L, Inf), "interrupted by the user"))
})

el3 <- data.frame(from = c(1, 2, 1, 3), to = c(2, 3, 3, 1), weight = c(1, 1, 0.5, 2))
r_rows_new <- list(
  bad_row("voltages: directed network", voltages, list(dir3, 1, 3),
          check = function(r) { expect_equal(r$resistance, 0.75); expect_equal(r$voltage, c(1, 2 / 3, 0)) }),
  bad_row("voltages: directed, Inf conductance", voltages,
          list(matrix(c(0, Inf, 1, 0, 0, 3, 1, 0.5, 0), 3), 1, 3),
          check = function(r) expect_equal(r$voltage[c(1, 3)], c(1, 0))),
  bad_row("voltages: directed, source equals sink", voltages, list(dir3, 2, 2),
          "source and sink are the same node \\(2\\)"),
  bad_row("voltages: directed, sink out of range", voltages, list(dir3, 1, 0), "node 0 in sink does not exist"),
  bad_row("effective_resistance: directed, all ordered pairs", effective_resistance, list(dir3),
          check = function(r) {
            expect_equal(nrow(r$pairs), 6)
            expect_equal(r$method, "general")
            expect_equal(r$pairs$resistance[r$pairs$source == 1 & r$pairs$sink == 3], 0.75)
          }),
  bad_row("effective_resistance: empty pair list", effective_resistance,
          list(triangle, matrix(0, 0, 2), currents = "matrix"),
          check = function(r) {
            expect_equal(nrow(r$pairs), 0)
            expect_equal(r$currents$friend, matrix(0, 3, 3))
          }),
  bad_row("effective_resistance: directed, pair of one node", effective_resistance,
          list(dir3, matrix(c(1, 1), 1)), "same node \\(1\\) in pair 1"),
  bad_row("effective_resistance: directed, pair out of range", effective_resistance,
          list(dir3, matrix(c(1, 4), 1)), "node 4 in the pairs' sinks does not exist"),
  bad_row("effective_resistance: negative pair node", effective_resistance,
          list(triangle, matrix(c(-1, 2), 1)), "node -1 in the pairs' sources does not exist"),
  bad_row("effective_resistance: Inf conductance", effective_resistance,
          list(matrix(c(0, Inf, 1, Inf, 0, 1, 1, 1, 0), 3), matrix(c(1, 3), 1)),
          check = function(r) expect_equal(nrow(r$pairs), 1)),
  # Negative conductances, the way to a singular symmetric Laplacian, stop
  # in R; the library's own message is checked through .C above.
  bad_row("effective_resistance: negative ties of a singular Laplacian", effective_resistance,
          list(singular3), "must not have negative entries: row 3, column 2 holds -0.5"),
  bad_row("effective_resistance: hostile tie takes the general path", effective_resistance,
          list(triangle, NULL, matrix(c(1, -1, 1, -1, 1, 1, 1, 1, 1), 3)),
          check = function(r) expect_equal(r$method, "general")),
  bad_row("recourse_betweenness: one pair", recourse_betweenness, list(el3, 1, 3, 1, directed = TRUE),
          check = function(r) expect_equal(r$recourse, c(0, 0.5, 0, 0))),
  bad_row("recourse_betweenness: source equals target", recourse_betweenness, list(el3, 2, 2, 1, directed = TRUE),
          "source and target are the same node \\(2\\): a pair needs two nodes"),
  bad_row("recourse_betweenness: normalized with a source", recourse_betweenness,
          list(el3, 1, normalized = TRUE), "normalized = TRUE applies to the sums over all pairs"),
  bad_row("shortest_distances: lengths of the wrong length", shortest_distances,
          list(el3, lengths = c(1, 2)), "lengths must have one value per edge \\(4\\), not 2"),
  bad_row("geodesic_closeness: lengths of the wrong length", geodesic_closeness,
          list(el3, lengths = 1:3), "lengths must have one value per edge \\(4\\), not 3"),
  bad_row("geodesic_betweenness: tie_matrix not a flag", geodesic_betweenness,
          list(el3, tie_matrix = NA), "tie_matrix must be TRUE or FALSE"),
  bad_row("recourse_betweenness: NA penalty", recourse_betweenness, list(el3, penalty = NA),
          "penalty must be one number"),
  bad_row("recourse_betweenness: NaN penalty", recourse_betweenness, list(el3, 1, penalty = NaN),
          "penalty must be one number"),
  bad_row("recourse_betweenness: character penalty", recourse_betweenness, list(el3, penalty = "1"),
          "penalty must be one number"),
  bad_row("recourse_betweenness: two penalties", recourse_betweenness, list(el3, penalty = c(1, 2)),
          "penalty must be one number"),
  bad_row("recourse_betweenness: negative penalty", recourse_betweenness, list(el3, 1, 3, -0.25, directed = TRUE),
          "penalty must be one number, at least 0"),
  bad_row("recourse_betweenness: target without source", recourse_betweenness, list(el3, NULL, 2),
          "a target needs a source"),
  bad_row("recourse_betweenness: two sources", recourse_betweenness, list(el3, 1:2, 3), "source must be one node"),
  bad_row("recourse_betweenness: target out of range", recourse_betweenness, list(el3, 1, 9),
          "node 9 in target does not exist"),
  bad_row("recourse_betweenness: source NA", recourse_betweenness, list(el3, NA_real_, 2), "source contain NA"),
  bad_row("recourse_betweenness: unknown weighting", recourse_betweenness, list(el3, weighting = "x"),
          "should be one of"),
  bad_row("recourse_betweenness: zero and infinite weights", recourse_betweenness,
          list(data.frame(from = c(1, 2), to = c(2, 3), weight = c(0, Inf)), 1, 3, directed = TRUE),
          check = function(r) expect_equal(r$recourse, c(0, 0))),
  bad_row("recourse_betweenness: one source, table per destination", recourse_betweenness, list(el3, 1, directed = TRUE),
          check = function(r) { expect_equal(dim(r), c(4, 3)); expect_equal(r[, 1], double(4)) }),
  bad_row("recourse_betweenness: empty edge list", recourse_betweenness,
          list(data.frame(from = numeric(0), to = numeric(0))), check = function(r) expect_equal(nrow(r), 0)),
  bad_row("recourse_betweenness: sociomatrix without ties", recourse_betweenness, list(matrix(0, 3, 3), 1, 2),
          check = function(r) expect_equal(nrow(r), 0)),
  bad_row("recourse_betweenness: empty sociomatrix", recourse_betweenness, list(empty),
          check = function(r) expect_equal(nrow(r), 0)),
  bad_row("shortest_distances: sociomatrix without ties", shortest_distances, list(matrix(0, 2, 2)),
          check = function(r) expect_equal(r, matrix(c(0, Inf, Inf, 0), 2)))
)

test_that("bad and odd inputs through the R functions: resistances, directed voltages, recourse", {
  for (row in r_rows_new) run_bad_row(row)
})
