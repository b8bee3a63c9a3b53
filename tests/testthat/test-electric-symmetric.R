test_that("small circuits give their textbook voltages and resistances", {
  r <- solve_sym(undirected(3, list(c(1, 2, 1), c(2, 3, 1))), source = 0, sink = 2)
  expect_equal(r$volts, c(1, 0.5, 0))
  expect_equal(r$totals, c(0.5, 0.5, 0))
  expect_equal(r$resistance, 2)
  expect_equal(r$fidelity, 1)

  tri <- solve_sym(undirected(3, list(c(1, 2, 1), c(2, 3, 1), c(1, 3, 1))), source = 0, sink = 1)
  expect_equal(tri$volts[3], 0.5)
  expect_equal(tri$resistance, 2 / 3)
})

test_that("resistances agree with the Laplacian pseudo-inverse on random networks", {
  for (seed in 1:8) {
    n <- 5 + 4 * seed
    w <- random_connected(n, 2 * n, seed)
    R <- pinv_resistance(w)
    pairs <- rbind(c(1, n), c(2, 3), c(n, 1 + n %/% 2))
    for (k in seq_len(nrow(pairs))) {
      a <- pairs[k, 1]; b <- pairs[k, 2]
      r <- solve_sym(w, source = a - 1, sink = b - 1)
      expect_equal(r$resistance, R[a, b], tolerance = 1e-10)
      expect_equal(r$volts[a], 1)
      expect_equal(r$volts[b], 0)
      expect_equal(r$totals[a], 1 / R[a, b], tolerance = 1e-10)
    }
  }
})

test_that("resistances agree with networkx's resistance_distance", {
  python <- if (file.exists("/usr/bin/python3")) "/usr/bin/python3" else Sys.which("python3")
  skip_if(python == "", "python3 is not installed")
  ok <- system2(python, c("-c", shQuote("import networkx, scipy")), stdout = FALSE, stderr = FALSE)
  skip_if(ok != 0, "python3-networkx with scipy is not installed")
  n <- 12
  w <- random_connected(n, 20, 42)
  edges <- which(upper.tri(w) & w > 0, arr.ind = TRUE)
  script <- tempfile(fileext = ".py")
  writeLines(c(
    "import networkx as nx",
    "G = nx.Graph()",
    sprintf("G.add_edge(%d, %d, weight=%.17g)", edges[, 1] - 1, edges[, 2] - 1, w[edges]),
    "for a, b in [(0, 11), (3, 7), (5, 6)]:",
    "    print(repr(nx.resistance_distance(G, a, b, weight='weight', invert_weight=False)))"),
    script)
  expected <- as.numeric(system2(python, script, stdout = TRUE))
  got <- c(solve_sym(w, source = 0, sink = 11)$resistance,
           solve_sym(w, source = 3, sink = 7)$resistance,
           solve_sym(w, source = 5, sink = 6)$resistance)
  expect_equal(got, expected, tolerance = 1e-9)
})

test_that("hostile ties turn the current that reaches the sink", {
  w <- undirected(3, list(c(1, 2, 1), c(2, 3, 1)))
  s <- matrix(1, 3, 3); s[2, 3] <- s[3, 2] <- -1
  expect_equal(solve_sym(w, s, 0, 2)$fidelity, -1)
  s[1, 2] <- s[2, 1] <- -1
  expect_equal(solve_sym(w, s, 0, 2)$fidelity, 1)

  pe <- tarnwick:::process_for_enemies_impl(w, s, c(1, 0.5, 0))
  expect_equal(pe$total, 0.5)
  expect_equal(pe$fidelity, 1)
  expect_equal(matrix(pe$enemies, 3)[1, 2], 0.5)
  expect_equal(matrix(pe$friends, 3)[2, 3], 0.5)
})

test_that("a group cut off from source and sink sits at 0 volts and changes nothing", {
  w <- undirected(7, list(c(1, 2, 1), c(2, 3, 1), c(4, 5, 1), c(5, 6, 1), c(4, 6, 2)))
  s <- matrix(1, 7, 7); s[5, 6] <- s[6, 5] <- -1
  r <- solve_sym(w, s, 0, 2)
  expect_equal(r$resistance, 2)
  expect_equal(r$fidelity, 1)
  expect_equal(r$volts, c(1, 0.5, 0, 0, 0, 0, 0))
  expect_equal(r$totals[4:7], rep(0, 4))
})

test_that("bad arguments raise R errors that name them", {
  w <- undirected(3, list(c(1, 2, 1), c(2, 3, 1)))
  s <- matrix(1, 3, 3)
  expect_error(solve_sym(w[1:2, 1:2], s[1:2, 1:2], 0, 1), "n \\(argument 3\\) is 2; it must be at least 3")
  expect_error(solve_sym(w, s, 0, 3), "sink \\(argument 5\\) is 3; it must be a node index in 0..2")
  expect_error(solve_sym(w, s, -1, 2), "source \\(argument 4\\) is -1")
  expect_error(solve_sym(w, s, 1, 1), "source and sink \\(arguments 4 and 5\\) are both node 1")
  expect_error(solve_sym(w, s, NA, 1), "source \\(argument 4\\) is NA")
  expect_error(.C("process_for_enemies_c", 0, 0, 0, double(1), double(1), double(1), double(1),
                  0L, PACKAGE = "tarnwick"), "n \\(argument 8\\) is 0")
  # Registered types: R refuses a call with a vector of the wrong type.
  expect_error(.C("solve_volts_symmetric_c", as.double(w), as.double(s), 3, 0L, 2L, 0, 0,
                  double(3), double(3), PACKAGE = "tarnwick"), "wrong type")
})

test_that("a failure inside the matrix library or an allocation reaches R as an error", {
  expect_error(.C("tarnwick_force_error_c", 1L, PACKAGE = "tarnwick"),
               "error in the matrix library: .*not multiplication-conformable")
  # Under AddressSanitizer or valgrind a failed operator new ends the process
  # instead of throwing, so those runs leave the allocation case out.
  if (!nzchar(Sys.getenv("TARNWICK_SANITIZED")))
    expect_error(.C("tarnwick_force_error_c", 2L, PACKAGE = "tarnwick"), "out of memory")
  # The session goes on working after both.
  expect_equal(solve_sym(undirected(3, list(c(1, 2, 1), c(2, 3, 1))), source = 0, sink = 2)$resistance, 2)
})
