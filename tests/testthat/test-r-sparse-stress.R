# The sparse stress of project_network() (pivot terms in place of the full
# table of distances) and the signed layout.

# A 12 x 25 lattice with a few long-range ties: large enough that 40 pivots
# stand for many nodes each.
sparse_fixture <- function() {
  w <- lattice(12, 25)
  set.seed(11)
  extra <- matrix(sample.int(300, 20), ncol = 2)
  w[extra] <- w[extra[, 2:1]] <- 1
  diag(w) <- 0
  w
}

test_that("sparse stress lays out nearly as well as the full stress, and far better than its start", {
  w <- sparse_fixture()
  full <- project_network(w, method = "full_stress")
  set.seed(1)
  sparse <- project_network(w, method = "sparse_stress", pivots = 40)
  expect_true(attr(sparse, "converged"))
  start <- project_network(w, method = "sparse_stress", pivots = 40, sweeps = 0)
  s_full <- normalised_stress(w, full)
  s_sparse <- normalised_stress(w, sparse)
  expect_lt(s_sparse, 1.3 * s_full)
  expect_lt(s_sparse, 0.8 * normalised_stress(w, start))
  # A pivot for every node is the full model with weights of 1 / d^2 or more.
  set.seed(1)
  every <- project_network(w, method = "sparse_stress", pivots = nrow(w))
  expect_lt(normalised_stress(w, every), 1.1 * s_full)
})

test_that("sparse stress is reproducible under set.seed() and the same on any number of threads", {
  w <- sparse_fixture()
  old <- get_tarnwick_threads()
  on.exit(set_tarnwick_threads(old))
  set_tarnwick_threads(1)
  set.seed(5)
  one <- project_network(w, method = "sparse_stress", pivots = 30)
  set_tarnwick_threads(4)
  set.seed(5)
  four <- project_network(w, method = "sparse_stress", pivots = 30)
  expect_identical(one, four)
  set.seed(6)
  expect_false(identical(one, project_network(w, method = "sparse_stress", pivots = 30)))
})

test_that("the default takes the full stress up to full_stress_limit nodes per component", {
  w <- sparse_fixture()
  set.seed(2)
  before <- .Random.seed
  full <- project_network(w)
  # The full stress draws no random numbers, the sparse one its pivots.
  expect_identical(.Random.seed, before)
  expect_identical(full, project_network(w, method = "full_stress"))
  set.seed(3)
  small <- project_network(w, full_stress_limit = 100, pivots = 40)
  set.seed(3)
  expect_identical(small, project_network(w, method = "sparse_stress", pivots = 40))
  # Components are chosen one by one: a large one sparse, a small one full.
  tri <- undirected(3, list(c(1, 2, 1), c(2, 3, 1), c(1, 3, 1)))
  both <- matrix(0, 303, 303)
  both[1:300, 1:300] <- w
  both[301:303, 301:303] <- tri
  set.seed(4)
  xy <- project_network(both, full_stress_limit = 100, pivots = 40)
  expect_true(attr(xy, "converged"))
  expect_equal(unname(as.matrix(dist(xy[301:303, ]))[upper.tri(diag(3))]), rep(1, 3),
               tolerance = 1e-4)
})

test_that("sparse stress keeps the layout's scale, handles weights and a start, and refuses past the memory limit", {
  w <- sparse_fixture()
  set.seed(1)
  xy <- project_network(w * 4, method = "sparse_stress", pivots = 40, lengths = "weights")
  # Lattice ties of length 1/4 come out as long as in the full stress.
  full <- project_network(w * 4, method = "full_stress", lengths = "weights")
  tied <- which(seq_len(299) %% 25 != 0)  # node i and i + 1 along a row
  along <- function(xy) stats::median(sqrt(rowSums((xy[tied, ] - xy[tied + 1, ])^2)))
  expect_equal(along(xy), along(full), tolerance = 0.1)
  expect_equal(along(xy), 0.25, tolerance = 0.5)
  start <- cbind(rep(1:25, 12), rep(1:12, each = 25))
  set.seed(1)
  from_start <- project_network(w, method = "sparse_stress", pivots = 40, start = start)
  expect_lt(normalised_stress(w, from_start), normalised_stress(w, start))
  old <- options(tarnwick.memory_gb = 1e-6)
  on.exit(options(old))
  expect_error(project_network(w, method = "sparse_stress"),
               "project_network\\(\\) would need about .* GB of memory, more than the 1e-06 GB limit")
  expect_error(project_network(w, method = "full_stress"), "would need about")
  # Within the limit it runs.
  options(tarnwick.memory_gb = 0.05)
  expect_true(attr(project_network(w, method = "sparse_stress"), "converged"))
})

test_that("the stress layouts refuse bad pivots, limits and hostile lengths", {
  w <- ring(6)
  expect_error(project_network(w, pivots = 0), "pivots must be one whole number, at least 1")
  expect_error(project_network(w, pivots = 2.5), "pivots must be one whole number")
  expect_error(project_network(w, full_stress_limit = -1), "full_stress_limit must be one whole")
  expect_error(project_network(w, method = "signed", hostile_length = 0),
               "hostile_length must be one positive finite number")
  expect_error(project_network(w, signs = -w), "signs are read by method = \"signed\" only")
})

# Two factions of six, friends within (a ring and its chords), enemies
# across; one friend tie across as well.
factions_fixture <- function() {
  ties <- list()
  for (base in c(0, 6)) for (i in 1:6) for (j in 1:6) if (i < j && (j - i) %in% c(1, 2, 5))
    ties <- c(ties, list(c(base + i, base + j, 1)))
  hostile <- list(c(1, 7, 1), c(2, 9, 1), c(3, 11, 1), c(4, 8, 1), c(5, 10, 1), c(6, 12, 1))
  el <- do.call(rbind, c(ties, hostile, list(c(3, 8, 1))))
  data.frame(from = el[, 1], to = el[, 2], weight = 1,
             sign = c(rep(1, length(ties)), rep(-1, length(hostile)), 1))
}

test_that("the signed layout pulls friends together and pushes enemies apart", {
  el <- factions_fixture()
  faction <- rep(1:2, each = 6)
  same <- outer(faction, faction, "==") & upper.tri(diag(12))
  across <- outer(faction, faction, "!=") & upper.tri(diag(12))
  signed <- as.matrix(dist(project_network(el, method = "signed")))
  plain <- as.matrix(dist(project_network(el)))
  # Factions apart relative to their size: more so than when signs are
  # ignored.
  ratio <- function(R) mean(R[across]) / mean(R[same])
  expect_gt(ratio(signed), 1.5)
  expect_gt(ratio(signed), 1.3 * ratio(plain))
  # Hostile ties come out about hostile_length times a friendly one.
  hostile <- as.matrix(el[el$sign < 0, 1:2])
  friendly <- as.matrix(el[el$sign > 0, 1:2])
  expect_gt(stats::median(signed[hostile]) / stats::median(signed[friendly]), 2)
  # The same layout through the sparse stress.
  set.seed(1)
  sparse <- as.matrix(dist(project_network(el, method = "signed", full_stress_limit = 0,
                                           pivots = 4)))
  expect_gt(ratio(sparse), 1.5)
  # Signs given apart from the network read the same.
  bare <- el[, 1:3]
  expect_equal(project_network(bare, method = "signed", signs = el$sign),
               project_network(el, method = "signed"))
})
