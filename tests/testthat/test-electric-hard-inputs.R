# The electrical functions on inputs that strain the arithmetic: extreme
# units, near-cut bridges, infinite ties, two nodes, chunking, and the
# per-tie form of the current sums.

# Two triangles 1-2-3 and 4-5-6 joined by the bridge 3 - 4 of strength b:
# R(1, 6) = 2/3 + 1/b + 2/3.
bridged <- function(b) {
  w <- undirected(6, list(c(1, 2, 1), c(2, 3, 1), c(1, 3, 1), c(4, 5, 1), c(5, 6, 1),
                          c(4, 6, 1), c(3, 4, b)))
  w
}

test_that("results do not depend on the unit of the tie strengths", {
  # Strengths at most 1, so that x 1e308 stays finite; one hostile tie.
  w <- random_connected(9, 6, 11) / 2
  s <- matrix(1, 9, 9); s[2, 1] <- s[1, 2] <- -1
  base <- effective_resistance(w, signs = s, currents = "matrix")
  vb <- voltages(w, 1, 9, signs = s)
  for (k in c(1e-300, 1e-100, 1e-3, 1e100, 1e300, 1e308)) {
    r <- effective_resistance(w * k, signs = s, currents = "matrix")
    expect_equal(r$pairs$resistance * k, base$pairs$resistance, tolerance = 1e-12, info = k)
    expect_equal(r$pairs$fidelity, base$pairs$fidelity, tolerance = 1e-12, info = k)
    cur <- r$currents
    expect_equal(cur$friend_weighted, base$currents$friend_weighted, tolerance = 1e-12, info = k)
    v <- voltages(w * k, 1, 9, signs = s)
    expect_equal(v$voltage, vb$voltage, tolerance = 1e-12, info = k)
    expect_equal(v$resistance * k, vb$resistance, tolerance = 1e-12, info = k)
    # Currents at 1 volt of about 1e308 overflow, as they should.
    if (k > 1e300) next
    expect_equal(cur$friend / k, base$currents$friend, tolerance = 1e-12, info = k)
    expect_equal(cur$enemy / k, base$currents$enemy, tolerance = 1e-12, info = k)
    expect_equal(cur$enemy_root / sqrt(k), base$currents$enemy_root, tolerance = 1e-12, info = k)
    expect_equal(v$current / k, vb$current, tolerance = 1e-12, info = k)
  }
  # 1e-310 is subnormal: the resistances (about 1e310) are beyond the
  # largest double, but the voltages, fidelities and unit-current flows are
  # the network's own.
  tiny <- effective_resistance(w * 1e-310, signs = s, currents = "matrix")
  expect_true(all(tiny$pairs$resistance == Inf))
  expect_equal(tiny$pairs$fidelity, base$pairs$fidelity, tolerance = 1e-9)
  expect_equal(tiny$currents$friend_weighted, base$currents$friend_weighted, tolerance = 1e-9)
  vt <- voltages(w * 1e-310, 1, 9, signs = s)
  expect_equal(vt$voltage, vb$voltage, tolerance = 1e-9)
  expect_equal(vt$fidelity, vb$fidelity, tolerance = 1e-9)
})

test_that("voltages() and effective_resistance() agree on near-cut bridges", {
  for (b in c(1e-3, 1e-15, 1e-17)) {
    w <- bridged(b)
    want <- 4 / 3 + 1 / b
    v <- voltages(w, 1, 6)
    r <- suppressWarnings(effective_resistance(w))
    at <- r$pairs$source == 1 & r$pairs$sink == 6
    expect_equal(v$resistance, want, tolerance = 1e-9, info = b)
    expect_equal(r$pairs$resistance[at], want, tolerance = 1e-9, info = b)
    expect_equal(r$pairs$fidelity[at], 1, info = b)
    expect_true(all(is.finite(unlist(r$currents[-(1:2)]))), info = b)
    # Pairs on one side of the bridge do not feel it. At 1e-17 the bridge is
    # below the rounding of the far side's equations, whose factor is then
    # singular: both functions say so and give NA rather than a number.
    near <- r$pairs$source == 1 & r$pairs$sink == 2
    if (b > 1e-16) {
      expect_equal(r$pairs$resistance[near], 2 / 3, tolerance = 1e-9, info = b)
      expect_equal(voltages(w, 1, 2)$resistance, 2 / 3, tolerance = 1e-9, info = b)
      next
    }
    expect_warning(effective_resistance(w, rbind(c(1, 2))),
                   "solve is singular to rounding .* for 1 pair \\(first: from 1 to 2\\)")
    expect_warning(v12 <- voltages(w, 1, 2), "solve from 1 to 2 is singular to rounding")
    expect_identical(c(r$pairs$resistance[near], v12$resistance), c(NA_real_, NA_real_))
  }
})

test_that("an infinite tie merges its ends in every electrical function", {
  # 1 = 2 (infinite), 2 - 3, 1 - 3, 3 - 4; merged: {1,2} -(2)- 3 -(1)- 4.
  w <- undirected(4, list(c(1, 2, Inf), c(2, 3, 1), c(1, 3, 1), c(3, 4, 1)))
  merged <- undirected(3, list(c(1, 2, 2), c(2, 3, 1)))
  r <- effective_resistance(w, currents = "matrix")
  m <- effective_resistance(merged, currents = "matrix")
  keep <- r$pairs$source != 1 | r$pairs$sink != 2
  node <- c(1, 1, 2, 3)
  expect_equal(r$pairs$resistance[!keep], 0)
  expect_identical(r$pairs$fidelity[!keep], NA_real_)
  expect_equal(r$pairs$resistance[keep],
               m$pairs$resistance[match(paste(node[r$pairs$source[keep]], node[r$pairs$sink[keep]]),
                                        paste(m$pairs$source, m$pairs$sink))])
  # Each finite tie takes its share of the merged tie's current; the
  # infinite tie's current is NA.
  expect_equal(r$currents$friend_weighted[2, 3] + r$currents$friend_weighted[1, 3],
               m$currents$friend_weighted[1, 2] * 2)
  expect_equal(r$currents$friend_weighted[2, 3], r$currents$friend_weighted[1, 3])
  expect_true(is.na(r$currents$friend[1, 2]) && is.na(r$currents$friend[2, 1]))
  ties <- effective_resistance(w)$currents
  expect_identical(is.na(ties$friend), ties$from == 1 & ties$to == 2)

  v <- voltages(w, 1, 4)
  expect_equal(v$resistance, voltages(merged, 1, 3)$resistance)
  expect_equal(unname(v$voltage), voltages(merged, 1, 3)$voltage[node])
  expect_identical(is.na(v$current), c(TRUE, TRUE, FALSE, FALSE))
  joined <- voltages(w, 1, 2)
  expect_identical(c(joined$resistance, joined$fidelity), c(0, NA_real_))

  rm <- resistance_matrix(w)
  expect_equal(rm, resistance_matrix(merged)[node, node])
  expect_equal(kirchhoff_index(w), sum(rm[upper.tri(rm)]))
  expect_equal(current_flow_closeness(w), 1 / rowSums(rm))
  b <- current_flow_betweenness(w)
  expect_identical(is.na(b$node), c(TRUE, TRUE, FALSE, FALSE))
  expect_identical(is.na(b$edge$betweenness), b$edge$from == 1 & b$edge$to == 2)
})

test_that("two-node and one-node networks", {
  two <- matrix(c(0, 4, 4, 0), 2, dimnames = list(c("a", "b"), c("a", "b")))
  v <- voltages(two, "a", "b")
  expect_equal(c(v$resistance, v$fidelity), c(1 / 4, 1))
  expect_equal(unname(v$voltage), c(1, 0))
  expect_equal(unname(v$current), c(4, 0))
  r <- effective_resistance(two)
  expect_equal(r$pairs, data.frame(source = "a", sink = "b", resistance = 1 / 4, fidelity = 1))
  expect_equal(r$currents[, 1:3], data.frame(from = "a", to = "b", friend = 4))
  expect_equal(unname(resistance_matrix(two)), matrix(c(0, 1 / 4, 1 / 4, 0), 2))
  expect_equal(kirchhoff_index(two), 1 / 4)
  apart <- voltages(matrix(0, 2, 2), 1, 2)
  expect_identical(c(apart$resistance, apart$fidelity), c(Inf, NA_real_))
  one <- effective_resistance(matrix(0, 1, 1))
  expect_equal(nrow(one$pairs), 0)
  expect_equal(nrow(one$currents), 0)
  expect_equal(resistance_matrix(matrix(0, 1, 1)), matrix(0, 1, 1))
  expect_equal(kirchhoff_index(matrix(0, 1, 1)), 0)
})

test_that("chunk sizes change nothing but the order of the sums' additions", {
  w <- random_connected(12, 10, 5)
  s <- matrix(1, 12, 12); s[3, 4] <- s[4, 3] <- -1
  d <- w; d[1, 2] <- 3 * d[1, 2]
  for (k in list(list(w, NULL), list(w, s), list(d, NULL))) {
    whole <- effective_resistance(k[[1]], signs = k[[2]], currents = "matrix")
    for (size in c(1, 7, nrow(whole$pairs))) {
      part <- effective_resistance(k[[1]], signs = k[[2]], currents = "matrix",
                                   chunk_size = size)
      # Each pair is solved alone: its values do not depend on the chunks.
      expect_identical(part$pairs, whole$pairs)
      # Each chunk's sums are added to the running sums in chunk order.
      expect_equal(part$currents, whole$currents, tolerance = 1e-13)
    }
  }
})

test_that("the per-tie currents have one shape in every input form", {
  w <- random_connected(7, 4, 3)
  dimnames(w) <- list(letters[1:7], letters[1:7])
  at <- which(upper.tri(w) & w != 0, arr.ind = TRUE)
  # The edge list in the sociomatrix's order of its upper triangle.
  at <- at[order(at[, 2], at[, 1]), ]
  el <- data.frame(from = letters[at[, 1]], to = letters[at[, 2]], weight = w[at])
  ref <- effective_resistance(w)$currents
  expect_identical(names(ref), c("from", "to", "friend", "enemy", "friend_weighted",
                                 "enemy_weighted", "friend_root", "enemy_root"))
  expect_equal(ref[, 1:2], el[, 1:2])
  expect_equal(effective_resistance(el)$currents, ref)
  expect_equal(effective_resistance(Matrix::Matrix(w, sparse = TRUE))$currents, ref)
  if (requireNamespace("igraph", quietly = TRUE)) {
    g <- igraph::graph_from_data_frame(el, directed = FALSE, vertices = letters[1:7])
    expect_equal(effective_resistance(g)$currents, ref)
  }
  # Each tie holds the current of both directions of the matrix form.
  m <- effective_resistance(w, currents = "matrix")$currents
  expect_equal(ref$friend_weighted, m$friend_weighted[at] + t(m$friend_weighted)[at])
  # Parallel ties split the current between their ends by strength.
  twice <- rbind(el[1, ], el)
  twice$weight[1:2] <- el$weight[1] * c(0.25, 0.75)
  split <- effective_resistance(twice)$currents
  expect_equal(split$friend[1:2], ref$friend[1] * c(0.25, 0.75))
  expect_equal(split[-(1:2), ], ref[-1, ], ignore_attr = TRUE)
  # A directed network: one row per entry, the current from `from` to `to`.
  d <- w; d[1, 2] <- 0
  dr <- effective_resistance(d)$currents
  dm <- effective_resistance(d, currents = "matrix")$currents
  ent <- which(d != 0, arr.ind = TRUE)
  expect_equal(nrow(dr), nrow(ent))
  expect_equal(dr$friend, dm$friend[ent])
})

test_that("an input too large for the memory limit is refused before any work", {
  old <- options(tarnwick.memory_gb = 1e-6)
  on.exit(options(old))
  w <- random_connected(40, 10, 2)
  for (f in list(function() voltages(w, 1, 2), function() effective_resistance(w),
                 function() resistance_matrix(w), function() kirchhoff_index(w),
                 function() current_flow_betweenness(w)))
    expect_error(f(), "GB of memory, more than the 1e-06 GB limit; raise it with options\\(tarnwick.memory_gb")
  options(tarnwick.memory_gb = 1)
  expect_silent(voltages(w, 1, 2))
  options(tarnwick.memory_gb = -1)
  expect_error(voltages(w, 1, 2), "tarnwick.memory_gb must be one positive number")
})

test_that("the path, structure and layout functions check memory first", {
  old <- options(tarnwick.memory_gb = 1e-6)
  on.exit(options(old))
  w <- random_connected(40, 10, 2)
  el <- data.frame(from = c(1, 2, 3), to = c(2, 3, 50000))
  calls <- list(function() shortest_distances(el), function() geodesic_betweenness(w),
                function() recourse_betweenness(w), function() geodesic_closeness(w),
                function() harmonic_closeness(w), function() network_components(w),
                function() clustering_ratios(el), function() project_network(w),
                function() signed_currents(w, double(40)))
  for (f in calls) expect_error(f(), "GB of memory, more than the 1e-06 GB limit")
  # One source of a large edge list needs one row, not n of them.
  options(tarnwick.memory_gb = 0.01)
  expect_equal(dim(shortest_distances(el, from = 1)), c(1, 50000))
  expect_error(shortest_distances(el), "shortest_distances\\(\\) would need about 55.9 GB")
  expect_length(network_components(el)$membership, 50000)
})

test_that("the default memory limit is a share of the machine's memory", {
  old <- options(tarnwick.memory_gb = NULL)
  on.exit(options(old))
  limit <- memory_limit_gb()
  expect_true(is.finite(limit) && limit > 0)
  if (file.exists("/proc/meminfo")) {
    kb <- as.numeric(sub("^MemTotal:\\s*([0-9]+).*$", "\\1",
                         grep("^MemTotal:", readLines("/proc/meminfo"), value = TRUE)))
    expect_equal(limit, 0.75 * kb / 1024^2)
  }
})
