# The parts cut by ties below rounding and the conductances of routes
# across them, against their direct transcription, bit for bit, on dense
# systems (symmetric and directed) and on sparse tie lists with parallel
# rows.

# Two triangles joined by a weak tie 3-4, a pair 7-8 hanging on a weak tie
# 6-7, and nodes 9-10 held by two weak ties to 5 and 6: a chain of parts in
# series and a part held in parallel.
weak_chain <- function(weak = 1e-18, directed = FALSE) {
  w <- matrix(0, 10, 10)
  tie <- function(a, b, x) w[a, b] <<- w[b, a] <<- x
  tie(1, 2, 1); tie(2, 3, 2); tie(1, 3, 0.5)
  tie(4, 5, 3); tie(5, 6, 1); tie(4, 6, 1.5)
  tie(7, 8, 0.25); tie(9, 10, 4)
  tie(3, 4, weak); tie(6, 7, 3 * weak); tie(5, 9, weak); tie(6, 10, 2 * weak)
  if (directed) {
    w[4, 3] <- 2 * weak
    w[2, 1] <- 0.5
  }
  w
}

# The sparse engine's list of a symmetric matrix: each tie both ways, the
# ties 1-2 and 3-4 split into two parallel rows.
as_engine_list <- function(w) {
  at <- which(w > 0, arr.ind = TRUE)
  ties <- data.frame(from = at[, 1], to = at[, 2], weight = w[at])
  split <- (ties$from %in% c(1, 3) & ties$to == ties$from + 1) |
    (ties$to %in% c(1, 3) & ties$from == ties$to + 1)
  extra <- ties[split, ]
  extra$weight <- extra$weight * 0.25
  ties$weight[split] <- ties$weight[split] * 0.75
  list(ties = rbind(ties, extra), n = nrow(w))
}

systems <- list(
  dense = weak_chain(),
  directed = weak_chain(directed = TRUE),
  subnormal = weak_chain(weak = 1e-320),
  engine = as_engine_list(weak_chain()),
  engine_subnormal = as_engine_list(weak_chain(weak = 3e-315)),
  no_weak = weak_chain(weak = 1e-3),
  one_way = local({
    w <- weak_chain(directed = TRUE)
    w[4, 3] <- 0
    w
  })
)

test_that("the parts and their weak ties equal the transcription's", {
  for (name in names(systems)) {
    w <- systems[[name]]
    want <- oracle_weak_tie_parts(w)
    got <- tarnwick:::weak_tie_parts(w)
    expect_identical(got, want, info = name)
  }
  expect_null(tarnwick:::weak_tie_parts(systems$no_weak))
  parts <- tarnwick:::weak_tie_parts(systems$dense)
  expect_identical(parts$part, c(1L, 1L, 1L, 2L, 2L, 2L, 3L, 3L, 4L, 4L))
  expect_identical(parts$component, c(1L, 1L, 1L, 1L))
})

test_that("route conductances drop and raise the weak ties as the transcription does", {
  for (name in setdiff(names(systems), "no_weak")) {
    w <- systems[[name]]
    parts <- oracle_weak_tie_parts(w)
    k <- nrow(parts$ties)
    routes <- list(list(ties = integer(0), series = FALSE),
                   list(ties = 1L, series = TRUE),
                   list(ties = c(2L, 1L), series = TRUE),
                   list(ties = 3:4, series = FALSE),
                   list(ties = seq_len(k), series = TRUE))
    for (route in routes) {
      want <- oracle_route_conductances(w, parts, route)
      got <- tarnwick:::route_conductances(w, parts, route)
      expect_identical(got, want, info = paste(name, paste(route$ties, collapse = " ")))
    }
  }
})

test_that("pairs take the routes the transcription gives them, in its order", {
  for (name in setdiff(names(systems), "no_weak")) {
    w <- systems[[name]]
    parts <- oracle_weak_tie_parts(w)
    n <- length(parts$part)
    pairs <- expand.grid(a = seq_len(n), b = seq_len(n))
    pairs <- pairs[c(seq(nrow(pairs), 1, by = -3), seq_len(nrow(pairs))), ]
    want <- oracle_pair_routes(parts, pairs$a, pairs$b)
    got <- tarnwick:::pair_routes(parts, pairs$a, pairs$b)
    expect_identical(unname(got$routes), unname(want$routes), info = name)
    expect_identical(as.integer(got$key), match(want$key, names(want$routes)), info = name)
  }
  # The chain: parts 1-2 in series, 1-3 in series over two ties, 2-4 held in
  # parallel, 1-4 unsolved.
  parts <- tarnwick:::weak_tie_parts(systems$dense)
  plan <- tarnwick:::pair_routes(parts, c(1, 1, 4, 1, 2), c(4, 7, 9, 9, 3))
  kinds <- vapply(plan$routes[plan$key[1:3]], function(r) r$series, NA)
  expect_identical(unname(kinds), c(TRUE, TRUE, FALSE))
  expect_identical(lengths(lapply(plan$routes[plan$key[1:3]], `[[`, "ties")), c(1L, 2L, 2L),
                   ignore_attr = TRUE)
  expect_true(is.na(plan$key[4]))
  expect_identical(plan$routes[[plan$key[5]]]$ties, integer(0))
})

test_that("a raised tie is about as strong as the other ties at its weaker end", {
  w <- systems$subnormal
  parts <- tarnwick:::weak_tie_parts(w)
  raised <- tarnwick:::route_conductances(w, parts, list(ties = 1L, series = TRUE))
  # 3 holds 1 + 2 besides the weak tie, 4 holds 3 + 1.5: raised to about 3.
  expect_gt(raised$out[1], 1.5)
  expect_lt(raised$out[1], 6)
  expect_identical(raised$out[-1], c(0, 0, 0))
  expect_identical(raised$w[3, 4], raised$out[1])
})

test_that("part components join the parts a chain of pairs reaches", {
  # 1 - 2 - 4 - 5 through part 2 met twice, 3 and 6 alone.
  expect_identical(tarnwick:::part_components(6, c(1, 2, 4), c(2, 4, 5)),
                   c(1L, 1L, 3L, 1L, 1L, 6L))
  expect_identical(tarnwick:::part_components(3, integer(0), integer(0)), 1:3)
  expect_error(tarnwick:::part_components(2, 1, 3), "outside 1 .. parts")
})

test_that("series sums and looping parts equal the transcription's", {
  # The chain without the tie 6-10 is a tree of parts; beside it, as a
  # second component, the chain whose parts 9-10 hang on two weak ties.
  tree <- weak_chain()
  tree[6, 10] <- tree[10, 6] <- 0
  both <- matrix(0, 20, 20)
  both[1:10, 1:10] <- tree
  both[11:20, 11:20] <- weak_chain()
  cases <- list(tree = tree, looping = weak_chain(), engine = as_engine_list(tree),
                subnormal = weak_chain(weak = 1e-320), both = both)
  for (name in names(cases)) {
    w <- cases[[name]]
    parts <- tarnwick:::weak_tie_parts(w)
    raised <- tarnwick:::route_conductances(w, parts,
                                            list(ties = seq_len(nrow(parts$ties)), series = TRUE))
    n <- length(parts$part)
    r <- list(resistance_sum = seq_len(n) / 7, kirchhoff_index = rep(c(3.5, NaN), c(n - 1, 1)))
    by_part <- list(parts = parts, raised = raised$w, raised_out = raised$out)
    loose <- tarnwick:::looping_parts(by_part)
    expect_identical(loose, oracle_looping_parts(parts), info = name)
    got <- do.call(.Call, c(list("series_sums_call"), tarnwick:::parts_arguments(parts),
                            list(raised$out, r$resistance_sum, r$kirchhoff_index,
                                 PACKAGE = "tarnwick")))
    expect_identical(got, oracle_series_sums(r, parts, raised$out), info = name)
  }
  # In `both` the tree's nodes gain (the weak ties' own resistances are far
  # above the raised ones); the looping component's are left as they were.
  expect_identical(loose, c(rep(FALSE, 10), rep(TRUE, 10)))
  expect_true(all(got$resistance_sum[1:10] > 1e15))
  expect_identical(got$resistance_sum[11:20], r$resistance_sum[11:20])
})
