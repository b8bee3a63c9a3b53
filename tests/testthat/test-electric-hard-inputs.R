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
  # The bridge is a cut tie: no pair on one side sends current over it, and
  # a pair across it sends its unit current along one route whatever b is:
  # R(s, t) = R(s, 3) + 1/b + R(4, t), and the unit currents and fidelities
  # are those of b = 1. That holds down to ties far below the rounding of
  # the sides' own (1e-17, 1e-30). One hostile tie on each side.
  s <- matrix(1, 6, 6); s[1, 2] <- s[2, 1] <- s[5, 6] <- s[6, 5] <- -1
  unit <- effective_resistance(bridged(1), signs = s)
  side <- c(1, 1, 1, 2, 2, 2)
  for (b in c(1e-3, 1e-15, 1e-17, 1e-30)) {
    w <- bridged(b)
    expect_no_warning(r <- effective_resistance(w, signs = s))
    from <- r$pairs$source
    to <- r$pairs$sink
    across <- side[from] != side[to]
    want <- ifelse(across, 2 / 3 * ((from != 3) + (to != 4)) + 1 / b, 2 / 3)
    expect_equal(r$pairs$resistance, want, tolerance = 1e-9, info = b)
    expect_equal(r$pairs$fidelity, unit$pairs$fidelity, tolerance = 1e-9, info = b)
    for (name in c("friend_weighted", "enemy_weighted"))
      expect_equal(r$currents[[name]], unit$currents[[name]], tolerance = 1e-9, info = b)
    for (k in seq_len(nrow(r$pairs))) {
      v <- voltages(w, from[k], to[k], signs = s)
      expect_equal(c(v$resistance, v$fidelity), c(r$pairs$resistance[k], r$pairs$fidelity[k]),
                   tolerance = 1e-12, info = paste(b, k))
    }
    # The far side of a pair on one side sits at the bridge's near end.
    v12 <- voltages(w, 1, 2, signs = s)
    expect_equal(unname(v12$voltage), c(1, 0, 0.5, 0.5, 0.5, 0.5), info = b)
    v56 <- voltages(w, 5, 6, signs = s)
    expect_equal(unname(v56$voltage), c(0.5, 0.5, 0.5, 0.5, 1, 0), info = b)
    expect_equal(unname(v56$current), c(0, 0, 0, 0.5, 1.5, 0), tolerance = 1e-12, info = b)
    # Across, the currents are those of the unit current, and the sink's
    # side holds its drops (the source's side is at 1 volt to rounding).
    v16 <- voltages(w, 1, 6, signs = s)
    u16 <- voltages(bridged(1), 1, 6, signs = s)
    expect_equal(v16$current * v16$resistance, u16$current * u16$resistance, tolerance = 1e-9,
                 info = b)
    expect_equal(v16$voltage[4:6] * v16$resistance, u16$voltage[4:6] * u16$resistance,
                 tolerance = 1e-9, info = b)
  }
  # Directed, the bridge conducts 2b from 3 to 4 and b back; the sides
  # conduct by direction too. Across, only the bridge's own resistance
  # changes with b.
  directed_bridge <- function(b) {
    w <- bridged(b)
    w[3, 4] <- 2 * b; w[1, 2] <- 3; w[6, 5] <- 2
    w
  }
  d <- effective_resistance(directed_bridge(1e-17), signs = s, currents = "matrix")
  d1 <- effective_resistance(directed_bridge(1), signs = s, currents = "matrix")
  forth <- side[d$pairs$source] < side[d$pairs$sink]
  back <- side[d$pairs$source] > side[d$pairs$sink]
  expect_equal(d$pairs$resistance, d1$pairs$resistance + forth * (1 / 2e-17 - 1 / 2) +
                 back * (1e17 - 1), tolerance = 1e-9)
  expect_equal(d$pairs$fidelity, d1$pairs$fidelity, tolerance = 1e-9)
  expect_equal(d$currents[c("friend_weighted", "enemy_weighted")],
               d1$currents[c("friend_weighted", "enemy_weighted")], tolerance = 1e-9)

  # So the current-flow betweenness, plain and signed, is that of b = 1.
  weak <- current_flow_betweenness(bridged(1e-17))
  one <- current_flow_betweenness(bridged(1))
  expect_equal(weak$node, one$node, tolerance = 1e-9)
  expect_equal(weak$edge$betweenness, one$edge$betweenness, tolerance = 1e-9)
  weak <- signed_current_flow_betweenness(bridged(1e-17), signs = s)
  one <- signed_current_flow_betweenness(bridged(1), signs = s)
  expect_equal(weak$node, one$node, tolerance = 1e-9)
  expect_equal(weak$edge[c("friendly", "hostile")], one$edge[c("friendly", "hostile")],
               tolerance = 1e-9)
})

# Triangles joined only by ties of strength b (and `times` b), far below
# the rounding of their own: `ties` lists the joins as (from, to, times).
weakly_joined <- function(parts, ties, b = 1e-17) {
  tri <- function(o) list(c(o + 1, o + 2, 1), c(o + 2, o + 3, 1), c(o + 1, o + 3, 1))
  joins <- lapply(ties, function(t) c(t[1], t[2], t[3] * b))
  undirected(3 * parts, c(unlist(lapply(3 * (seq_len(parts) - 1), tri), recursive = FALSE), joins))
}

test_that("a part joined by weak ties sits where they hold it", {
  # Two weak ties into the triangle 4-5-6, from nodes at different
  # potentials when 1 is the source and 3 the sink (1 and 0.5), the one
  # from node 2 hostile and three times as strong.
  w <- weakly_joined(2, list(c(1, 4, 1), c(2, 5, 3)))
  s <- matrix(1, 6, 6); s[2, 5] <- s[5, 2] <- -1
  expect_no_warning(r <- effective_resistance(w, signs = s))
  across <- (r$pairs$source <= 3) != (r$pairs$sink <= 3)
  # Across, the weak ties are in parallel (1 / 4b, to rounding). The hostile
  # one changes no pair inside a part.
  expect_equal(r$pairs$resistance, ifelse(across, 1 / 4e-17, 2 / 3), tolerance = 1e-9)
  expect_identical(r$pairs$fidelity[!across], rep(1, 6))
  # The weak ties carry only the cross pairs' unit currents, split 1 : 3.
  weak <- r$currents$from %in% 1:2 & r$currents$to %in% 4:5
  expect_equal(r$currents$friend_weighted[weak] + r$currents$enemy_weighted[weak],
               9 * c(1, 3) / 4, tolerance = 1e-9)
  v <- voltages(w, 1, 3, signs = s)
  expect_equal(unname(v$voltage), c(1, 0.5, 0, rep((1 + 3 * 0.5) / 4, 3)))
  at <- which(r$pairs$source == 1 & r$pairs$sink == 3)
  expect_equal(c(v$resistance, v$fidelity), c(r$pairs$resistance[at], r$pairs$fidelity[at]),
               tolerance = 1e-12)

  # Directed: each weak tie conducts by the direction its current takes.
  # Current comes in from node 1 over 1 -> 4 (2b) and leaves to node 2
  # over 5 -> 2 (3b): 2 (1 - x) = 3 (x - 1/2) puts the part at x = 0.7,
  # as it is for a weak tie still within rounding (b = 1e-6).
  for (b in c(1e-6, 1e-17)) {
    d <- weakly_joined(2, list(c(1, 4, 1), c(2, 5, 3)), b)
    d[1, 4] <- 2 * b
    vd <- voltages(d, 1, 3)
    expect_equal(unname(vd$voltage), c(1, 0.5, 0, 0.7, 0.7, 0.7), tolerance = 1e-5, info = b)
  }
  expect_equal(unname(voltages(d, 1, 3)$voltage), c(1, 0.5, 0, 0.7, 0.7, 0.7))
})

test_that("a chain of parts is crossed in series, a ring of them is not solved", {
  # A chain of triangles 1-2-3 = 4-5-6 = 7-8-9 (= a weak tie). Across it,
  # as for the bridge, only the weak ties' own resistances change with b.
  chain <- function(b) weakly_joined(3, list(c(3, 4, 1), c(6, 7, 1)), b)
  w <- chain(1e-17)
  one <- effective_resistance(chain(1), currents = "matrix")
  expect_no_warning(r <- effective_resistance(w, currents = "matrix"))
  part <- rep(1:3, each = 3)
  hops <- abs(part[r$pairs$source] - part[r$pairs$sink])
  expect_equal(r$pairs$resistance, one$pairs$resistance + hops * (1e17 - 1), tolerance = 1e-9)
  expect_equal(r$pairs$fidelity, one$pairs$fidelity)
  expect_equal(r$currents$friend_weighted, one$currents$friend_weighted, tolerance = 1e-9)
  rm <- resistance_matrix(w)
  expect_equal(rm[cbind(r$pairs$source, r$pairs$sink)], r$pairs$resistance)
  # From one end to the other: the middle part at half the volt (to
  # rounding), the sink's part with the drops of the unit current.
  v <- voltages(w, 1, 7)
  v1 <- voltages(chain(1), 1, 7)
  expect_equal(v$resistance, r$pairs$resistance[r$pairs$source == 1 & r$pairs$sink == 7])
  expect_equal(v$voltage[4:6], rep(0.5, 3), tolerance = 1e-9)
  expect_equal(v$voltage[7:9] * v$resistance, v1$voltage[7:9] * v1$resistance, tolerance = 1e-9)
  expect_equal(v$current * v$resistance, v1$current * v1$resistance, tolerance = 1e-9)
  # The far parts sit at the potential of the tie that reaches them, in
  # turn: 4-5-6 at node 3's, 7-8-9 at the same through it.
  expect_equal(unname(voltages(w, 1, 2)$voltage), c(1, 0, rep(0.5, 7)))
  expect_equal(unname(voltages(w, 4, 5)$voltage), c(1, 1, 1, 1, 0, 0.5, 0.5, 0.5, 0.5))

  # A ring of the three: every route across runs both ways round, through a
  # part that only ties below rounding hold.
  # The pair solves cannot cross it; the dense inverse (which keeps its
  # accuracy, see resistance_matrix()) gives those pairs' resistances, and
  # their fidelities, which the solves set, are NA.
  ring <- weakly_joined(3, list(c(3, 4, 1), c(6, 7, 1), c(9, 1, 1)))
  expect_warning(expect_warning(r <- effective_resistance(ring),
                                "solve crosses a part .* for 27 pairs \\(first: from 1 to 4\\)"),
                 "the solves of 27 pairs \\(first: from 1 to 4\\) lost digits")
  inside <- part[r$pairs$source] == part[r$pairs$sink]
  expect_equal(r$pairs$resistance[inside], rep(2 / 3, 9))
  expect_equal(r$pairs$resistance, resistance_matrix(ring)[cbind(r$pairs$source, r$pairs$sink)])
  expect_true(all(is.na(r$pairs$fidelity[!inside])))
  expect_warning(v <- voltages(ring, 1, 7), "the solve from 1 to 7 crosses a part")
  expect_true(all(is.na(c(v$voltage, v$current, v$resistance, v$fidelity))))
})

# The sparse engine's results against the dense path's: resistances,
# fidelities and unit-current sums to 1e-9, NA where the dense path has NA.
expect_engines_agree <- function(w, s = NULL, info = NULL) {
  d <- effective_resistance(w, signs = s, engine = "dense")
  sp <- effective_resistance(w, signs = s, engine = "sparse")
  expect_match(sp$method, "^sparse", info = info)
  expect_equal(sp$pairs, d$pairs, tolerance = 1e-9, info = info)
  for (name in c("friend_weighted", "enemy_weighted"))
    expect_equal(sp$currents[[name]], d$currents[[name]], tolerance = 1e-9, info = info)
  sp
}

test_that("the sparse engine solves across ties below rounding as the dense path does", {
  # The bridge is a cut tie, so every pair's unit currents are those of
  # b = 1 whatever b is: the sums at 1 volt and weighted by the root of the
  # resistance follow from them and the resistances exactly. (The dense
  # path has those inside the source's part only to the rounding of 1
  # volt; the sparse engine has them to its own.)
  s <- matrix(1, 6, 6); s[1, 2] <- s[2, 1] <- s[5, 6] <- s[6, 5] <- -1
  pairs <- which(upper.tri(diag(6)), arr.ind = TRUE)
  pairs <- pairs[order(pairs[, 1], pairs[, 2]), ]
  unit <- lapply(seq_len(nrow(pairs)), function(k)
    effective_resistance(bridged(1), pairs = pairs[k, ], signs = s)$currents)
  for (b in c(1e-3, 1e-15, 1e-17, 1e-30)) {
    w <- bridged(b)
    r <- expect_engines_agree(w, s, info = b)
    expect_true(all(r$pairs$resistance > 0), info = b)
    for (name in c("friend", "enemy", "friend_root", "enemy_root")) {
      power <- if (grepl("root", name)) 0.5 else 1
      weighted <- sub("_root", "", name)
      want <- Reduce(`+`, Map(function(u, R) u[[paste0(weighted, "_weighted")]] / R^power,
                              unit, r$pairs$resistance))
      expect_equal(r$currents[[name]], want, tolerance = 1e-9, info = paste(b, name))
    }
    # Voltages: across, inside a part, and the far part held at its end.
    for (k in list(c(1, 6), c(2, 5), c(1, 2), c(5, 6))) {
      vd <- voltages(w, k[1], k[2], signs = s, engine = "dense")
      expect_no_warning(vs <- voltages(w, k[1], k[2], signs = s, engine = "sparse"))
      expect_equal(vs$voltage, vd$voltage, tolerance = 1e-9, info = paste(b, k))
      expect_equal(vs$current * vs$resistance, vd$current * vd$resistance, tolerance = 1e-9,
                   info = paste(b, k))
      expect_equal(c(vs$resistance, vs$fidelity), c(vd$resistance, vd$fidelity),
                   tolerance = 1e-9, info = paste(b, k))
    }
  }
})

test_that("the sparse engine routes chains and rings as the dense path, not parallel weak ties", {
  part <- rep(1:3, each = 3)
  chain <- weakly_joined(3, list(c(3, 4, 1), c(6, 7, 1)))
  ring <- weakly_joined(3, list(c(3, 4, 1), c(6, 7, 1), c(9, 1, 1)))
  twice <- weakly_joined(2, list(c(1, 4, 1), c(2, 5, 3)))
  s2 <- matrix(1, 6, 6); s2[2, 5] <- s2[5, 2] <- -1
  r <- expect_engines_agree(chain)
  hops <- abs(part[r$pairs$source] - part[r$pairs$sink])
  expect_equal(r$pairs$resistance[hops == 2], rep(2e17, sum(hops == 2)), tolerance = 1e-9)
  voltage_cases <- list(list(chain, NULL, 1, 7), list(chain, NULL, 1, 2),
                        list(chain, NULL, 4, 5), list(twice, s2, 1, 3))
  for (case in voltage_cases) {
    info <- paste(case[[3]], case[[4]])
    vd <- voltages(case[[1]], case[[3]], case[[4]], signs = case[[2]], engine = "dense")
    vs <- voltages(case[[1]], case[[3]], case[[4]], signs = case[[2]], engine = "sparse")
    expect_equal(vs$voltage, vd$voltage, tolerance = 1e-9, info = info)
    expect_equal(c(vs$resistance, vs$fidelity), c(vd$resistance, vd$fidelity),
                 tolerance = 1e-9, info = info)
  }
  # Across the ring: the sparse engine leaves NA with its warning, the
  # dense path takes those pairs from its inverse; the parts solved alike.
  crossing <- "solve crosses a part .* for 27 pairs \\(first: from 1 to 4\\)"
  expect_warning(r <- effective_resistance(ring, engine = "sparse"), crossing)
  expect_warning(expect_warning(d <- effective_resistance(ring, engine = "dense"), crossing),
                 "lost digits")
  inside <- part[r$pairs$source] == part[r$pairs$sink]
  expect_equal(r$pairs$resistance[inside], rep(2 / 3, 9))
  expect_equal(r$pairs[inside, ], d$pairs[inside, ], tolerance = 1e-9)
  expect_true(all(is.na(r$pairs$resistance[!inside])))
  expect_warning(v <- voltages(ring, 1, 7, engine = "sparse"),
                 "the solve from 1 to 7 crosses a part")
  expect_true(all(is.na(c(v$voltage, v$current, v$resistance, v$fidelity))))
  # Two parts joined by several weak ties: the pairs inside a part as the
  # dense path has them; across, where the factor with those ties is
  # singular to rounding, NA with a warning, never a number.
  d <- effective_resistance(twice, signs = s2, engine = "dense")
  expect_warning(r <- effective_resistance(twice, signs = s2, engine = "sparse"),
                 "in parallel, which the sparse engine cannot solve .* for 9 pairs")
  inside <- (r$pairs$source <= 3) == (r$pairs$sink <= 3)
  expect_equal(r$pairs[inside, ], d$pairs[inside, ], tolerance = 1e-9)
  expect_true(all(is.na(r$pairs$resistance[!inside] + r$pairs$fidelity[!inside])))
  expect_warning(v <- voltages(twice, 1, 5, signs = s2, engine = "sparse"),
                 "the solve from 1 to 5 crosses ties below the rounding of its own in parallel")
  expect_true(all(is.na(c(v$voltage, v$current, v$resistance, v$fidelity))))
})

test_that("the sparse engine's Kirchhoff index and closeness cross weak ties in series", {
  # The raised network's sums plus each weak tie's own resistance times the
  # nodes on either side: the dense path's values. Parts joined on more
  # than one route: NA, with a warning.
  chain <- function(b) weakly_joined(3, list(c(3, 4, 1), c(6, 7, 1)), b)
  for (w in list(bridged(1e-15), bridged(1e-17), chain(1e-17), chain(1e-30))) {
    expect_no_warning(k <- kirchhoff_index(w, engine = "sparse"))
    expect_equal(k, kirchhoff_index(w, engine = "dense"), tolerance = 1e-9)
    expect_equal(current_flow_closeness(w, engine = "sparse"),
                 current_flow_closeness(w, engine = "dense"), tolerance = 1e-9)
  }
  twice <- weakly_joined(2, list(c(1, 4, 1), c(2, 5, 3)))
  expect_warning(k <- kirchhoff_index(twice, engine = "sparse"),
                 "pairs of 6 nodes \\(first: 1\\) cross ties below the rounding")
  expect_true(is.na(k))
})

test_that("current-flow betweenness crosses weak bridges, and is NA where parts loop", {
  # A weak tie that is a bridge carries each pair's whole current or none,
  # whatever its strength: the values of b = 1, by either engine.
  chain <- function(b) weakly_joined(3, list(c(3, 4, 1), c(6, 7, 1)), b)
  for (case in list(list(bridged(1e-17), bridged(1)), list(chain(1e-17), chain(1)),
                    list(chain(1e-30), chain(1)))) {
    want <- current_flow_betweenness(case[[2]])
    for (engine in c("dense", "sparse")) {
      expect_no_warning(got <- current_flow_betweenness(case[[1]], engine = engine))
      expect_equal(got$node, want$node, tolerance = 1e-9, info = engine)
      expect_equal(got$edge$betweenness, want$edge$betweenness, tolerance = 1e-9, info = engine)
    }
  }
  # Parts joined on more than one route (two weak ties side by side, or a
  # ring of parts): the currents inside the parts are below rounding, so
  # those components are NA, with a warning, by either engine.
  twice <- weakly_joined(2, list(c(1, 4, 1), c(2, 5, 3)))
  ring <- weakly_joined(3, list(c(3, 4, 1), c(6, 7, 1), c(9, 1, 1)))
  looping <- "pairs of %d nodes \\(first: 1\\) cross ties below the rounding"
  for (engine in c("dense", "sparse")) {
    expect_warning(b <- current_flow_betweenness(twice, engine = engine), sprintf(looping, 6))
    expect_true(all(is.na(b$node)) && all(is.na(b$edge$betweenness)), info = engine)
    # (The dense path also warns of the pairs it could not solve.)
    said <- capture_warnings(b <- current_flow_betweenness(ring, engine = engine))
    expect_true(any(grepl(sprintf(looping, 9), said)), info = engine)
    expect_true(all(is.na(b$node)), info = engine)
  }
  # A network with a looping part and a sound component: only the first is NA.
  both <- weakly_joined(3, list(c(1, 4, 1), c(2, 5, 3)))
  for (engine in c("dense", "sparse")) {
    expect_warning(b <- current_flow_betweenness(both, normalized = FALSE, engine = engine),
                   sprintf(looping, 6))
    expect_true(all(is.na(b$node[1:6])), info = engine)
    expect_equal(unname(b$node[7:9]), rep(1 / 3, 3), tolerance = 1e-12, info = engine)
  }
})

test_that("the sparse engine gives NA, never a negative resistance, where a solve fails", {
  # The engine itself, without the routing: the bridge below rounding makes
  # its factor singular, and iterations do not converge across it. A pair
  # across has no result (NaN) and adds no current; none is negative. A
  # pair beside the bridge is exact or NaN: the far side leaves its refined
  # solve a rounding the engine cannot bound (through the functions the
  # routing solves it without the bridge).
  for (b in c(1e-17, 1e-30)) {
    net <- tarnwick:::read_network(bridged(b))
    for (solver in c("cholesky", "cg")) {
      r <- tarnwick:::sparse_resistances(net, c(1, 2, 1), c(6, 4, 2), solver = solver)
      info <- paste(b, solver)
      expect_true(all(is.nan(r$resistance[1:2])), info = info)
      expect_true(is.nan(r$resistance[3]) || abs(r$resistance[3] - 2 / 3) < 1e-8, info = info)
      bridge <- r$ties$from == 3 & r$ties$to == 4
      expect_true(all(r$ties$friend_weighted[bridge] == 0), info = info)
    }
  }
  # Through the functions: resistances positive or NA with a warning.
  ill <- bridged(1e-17)
  ill[4, 6] <- ill[6, 4] <- 1e-16
  for (w in list(bridged(1e-17), ill)) {
    r <- suppressWarnings(effective_resistance(w, engine = "sparse"))
    expect_true(all(is.na(r$pairs$resistance) | r$pairs$resistance > 0))
  }
})

test_that("networks without ties below rounding are solved as they were", {
  # A tie of 1e-20 inside a cycle is below rounding but splits nothing, and
  # a bridge of 1e-12 is far above it: nothing changes. Strengths from 1 to
  # 4 leave the system unscaled, so the routines' own results are the
  # expected ones, bit for bit.
  plain <- random_connected(8, 5, 21)
  plain[1, 2] <- plain[2, 1] <- 1.5
  inner <- plain; inner[1, 8] <- inner[8, 1] <- 1e-20
  # (The pseudo-inverse is too ill-conditioned for the bridge: its
  # resistances are R(s, 3) + 1e12 + R(4, t).)
  side <- rep(1:2, each = 3)
  bridge_r <- outer(1:6, 1:6, function(a, b)
    ifelse(side[a] == side[b], 2 / 3 * (a != b),
           2 / 3 * ((pmin(a, b) != 3) + (pmax(a, b) != 4)) + 1e12))
  cases <- list(list(plain, pinv_resistance(plain)), list(inner, pinv_resistance(inner)),
                list(bridged(1e-12), bridge_r))
  for (case in cases) {
    w <- case[[1]]
    n <- nrow(w)
    s <- matrix(1, n, n); s[2, 1] <- s[1, 2] <- -1
    r <- effective_resistance(w, signs = s, currents = "matrix")
    direct <- tarnwick:::get_resistances_running_impl(w, s, r$pairs$source, r$pairs$sink)
    expect_identical(r$pairs$resistance, direct$resistance)
    expect_identical(r$pairs$fidelity, direct$fidelity)
    expect_identical(unname(r$currents), unname(direct$sums))
    expect_equal(r$pairs$resistance, case[[2]][cbind(r$pairs$source, r$pairs$sink)],
                 tolerance = 1e-9)
    v <- voltages(w, 3, n - 1, signs = s)
    expect_identical(unname(v$voltage), solve_sym(w, s, 2, n - 2)$volts)
  }
})

test_that("results by part do not depend on the unit of the tie strengths", {
  networks <- list(bridged(1e-17), weakly_joined(2, list(c(1, 4, 1), c(2, 5, 3))))
  for (w in networks) {
    base <- effective_resistance(w)
    vb <- voltages(w, 1, 2)
    # Powers of two are exact all the way through.
    for (k in c(-600, -40, 40, 600)) {
      r <- effective_resistance(w * 2^k)
      expect_identical(r$pairs$resistance * 2^k, base$pairs$resistance, info = k)
      expect_identical(r$pairs$fidelity, base$pairs$fidelity, info = k)
      expect_identical(r$currents$friend_weighted, base$currents$friend_weighted, info = k)
      expect_identical(voltages(w * 2^k, 1, 2)$voltage, vb$voltage, info = k)
    }
    # Across, 1e-300 takes the resistances beyond the largest double.
    r <- effective_resistance(w * 1e-300)
    within <- base$pairs$resistance < 1
    expect_equal(r$pairs$resistance[within] * 1e-300, base$pairs$resistance[within],
                 tolerance = 1e-12)
    expect_identical(r$pairs$resistance[!within], rep(Inf, sum(!within)))
    expect_equal(r$pairs$fidelity, base$pairs$fidelity, tolerance = 1e-12)
    # The weak ties are then subnormal, their ratio held to about 1e-7.
    expect_equal(voltages(w * 1e-300, 1, 2)$voltage, vb$voltage, tolerance = 1e-6)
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
  calls <- list(function() shortest_distances(el, vertices = 50000), function() geodesic_betweenness(w),
                function() recourse_betweenness(w), function() geodesic_closeness(w),
                function() harmonic_closeness(w), function() network_components(w),
                function() clustering_ratios(el, vertices = 50000), function() project_network(w),
                function() signed_currents(w, double(40)))
  for (f in calls) expect_error(f(), "GB of memory, more than the 1e-06 GB limit")
  # One source of a large edge list needs one row, not n of them.
  options(tarnwick.memory_gb = 0.01)
  expect_equal(dim(shortest_distances(el, from = 1, vertices = 50000)), c(1, 50000))
  expect_error(shortest_distances(el, vertices = 50000),
               "shortest_distances\\(\\) would need about 40(\\.[0-9])? GB")
  expect_length(network_components(el, vertices = 50000)$membership, 50000)
})

test_that("the default memory limit is a share of the machine's memory", {
  old <- options(tarnwick.memory_gb = NULL)
  on.exit(options(old))
  limit <- memory_limit_gb()
  expect_true(is.finite(limit) && limit > 0)
  if (file.exists("/proc/meminfo")) {
    kb <- as.numeric(sub("^MemTotal:\\s*([0-9]+).*$", "\\1",
                         grep("^MemTotal:", readLines("/proc/meminfo"), value = TRUE)))
    expect_equal(limit, 0.75 * kb * 1024 / 1e9)
  }
})
