# Directed networks through the settling direction search: NA counts and
# passes per pair (the literal passes against the settling search) over
# four kinds of random directed networks of 100 to 2,000 nodes; all ordered
# pairs of a 400-node network of 2,000 ties; pairs of a 100,000-node network
# (preferential attachment, reciprocity 0.3) through the directed sparse
# engine. Networks of up to 150 nodes take the dense path, larger ones the
# directed sparse engine, as effective_resistance(engine = "auto") does.
# The literal columns count the passes before the line search: on the dense
# path from every flag at 1, on the sparse engine from the directions of
# the network with every tied pair at its stronger strength (that first
# solve counted as a pass) and at most 12 of them.
# Environment: BENCH_THREADS (default 8), BENCH_DIRECTED_BIG_PAIRS (pairs of
# the 100,000-node network, default 16; the goal is 1,000),
# BENCH_DIRECTED_ALL_PAIRS (pairs of the 400-node network, default all),
# BENCH_DIRECTED_SIZES (default 100,400,1000,2000).
threads <- as.integer(Sys.getenv("BENCH_THREADS", "8"))
old <- set_tarnwick_threads(threads)

# Tie lists (1-based from, to, weight, sign) of the four kinds.
reciprocated <- function(e, r) {
  back <- e[stats::runif(nrow(e)) < r, 2:1, drop = FALSE]
  e <- unique(rbind(e, back))
  e[e[, 1] != e[, 2], , drop = FALSE]
}
tie_frame <- function(e, weight = 1, sign = 1)
  data.frame(from = e[, 1], to = e[, 2], weight = weight, sign = sign)
kinds <- list(
  random = function(n) tie_frame(igraph::as_edgelist(igraph::sample_gnm(n, 5 * n, directed = TRUE))),
  preferential = function(n) tie_frame(igraph::as_edgelist(
    igraph::sample_pa(n, m = 3, out.pref = TRUE, directed = TRUE))),
  # Reciprocity 0.3: a share r of the ties reversed as well, 2r / (1 + r) = 0.3.
  reciprocity = function(n) tie_frame(reciprocated(
    igraph::as_edgelist(igraph::sample_gnm(n, 4 * n, directed = TRUE)), 0.3 / 1.7)),
  hostile = function(n) {
    e <- igraph::as_edgelist(igraph::sample_gnm(n, 5 * n, directed = TRUE))
    tie_frame(e, stats::runif(nrow(e), 0.5, 2), ifelse(stats::runif(nrow(e)) < 0.2, -1, 1))
  })

# One network's pairs through the path auto would take; per pair the
# status and the passes.
solve_pairs <- function(ties, n, src, snk) {
  if (n <= tarnwick:::directed_sparse_nodes) {
    w <- matrix(0, n, n); s <- matrix(1, n, n)
    w[cbind(ties$from, ties$to)] <- ties$weight
    s[cbind(ties$from, ties$to)] <- ties$sign
    invisible(utils::capture.output(r <- tarnwick:::get_resistances_settling_impl(w, s, src, snk)))
    r
  } else tarnwick:::sparse_directed_resistances_impl(ties, n, src, snk, memory_limit_gb())
}

sizes <- as.integer(strsplit(Sys.getenv("BENCH_DIRECTED_SIZES", "100,400,1000,2000"), ",")[[1]])
pairs_at <- c(`100` = 1500, `400` = 1000, `1000` = 500, `2000` = 250)
total <- 0; total_na <- 0
cat(sprintf("%-12s %5s %6s %4s %5s | %-34s | %s\n", "kind", "n", "pairs", "NA", "Inf",
            "literal: settled, passes med/max", "settling: passes med/max, time"))
for (kind in names(kinds)) for (n in sizes) {
  set.seed(n + nchar(kind))
  ties <- kinds[[kind]](n)
  P <- pairs_at[[as.character(n)]]
  src <- sample.int(n, P, TRUE)
  snk <- (src + sample.int(n - 1, P, TRUE) - 1) %% n + 1
  t <- system.time(r <- solve_pairs(ties, n, src, snk))[["elapsed"]]
  solved <- r$status != "unreachable"
  literal_ok <- solved & r$passes[, "search"] == 0 & r$status == "ok"
  all_passes <- rowSums(r$passes)[solved]
  na <- sum(is.na(r$resistance) | !(r$status %in% c("ok", "unreachable")))
  total <- total + P; total_na <- total_na + na
  # Median and maximum, "-" where no pair counts.
  med_max <- function(x) if (length(x)) sprintf("%3.0f / %4d", stats::median(x), max(x)) else
    sprintf("%3s / %4s", "-", "-")
  cat(sprintf("%-12s %5d %6d %4d %5d | %5d of %5d, %s         | %s, %6.1f s\n",
              kind, n, P, na, sum(!solved), sum(literal_ok), sum(solved),
              med_max(r$passes[literal_ok, "literal"]), med_max(all_passes), t))
}
cat(sprintf("all kinds: %d pairs, %d NA (the literal passes leave every pair they do not settle NA)\n",
            total, total_na))

# All ordered pairs of a 400-node directed network of 2,000 ties, with the
# six sums, through effective_resistance() (the directed sparse engine).
set.seed(400)
g <- igraph::sample_gnm(400, 2000, directed = TRUE)
limit <- as.numeric(Sys.getenv("BENCH_DIRECTED_ALL_PAIRS", "Inf"))
all_pairs <- which(!diag(400), arr.ind = TRUE)
if (nrow(all_pairs) > limit) all_pairs <- all_pairs[seq_len(limit), ]
t_all <- system.time(r <- effective_resistance(g, pairs = all_pairs, progress = FALSE))[["elapsed"]]
cat(sprintf("%-58s tarnwick %9.2f s | %-26s %9.2f s | ratio %7.3f\n",
            sprintf("directed all pairs (%d), n = 400, 2000 ties, %d threads", nrow(all_pairs),
                    threads), t_all, "goal", 30, t_all / 30))
cat(sprintf("  method %s; %d NA, %d Inf\n", r$method, sum(is.na(r$pairs$resistance)),
            sum(is.infinite(r$pairs$resistance))))

# Pairs of a 100,000-node directed network: preferential attachment with
# out-preference (4 ties per new node), reciprocity 0.3 (about 470,000
# ties), through the directed sparse engine; peak memory of the process.
big_pairs <- as.integer(Sys.getenv("BENCH_DIRECTED_BIG_PAIRS", "16"))
set.seed(100000)
big <- tie_frame(reciprocated(igraph::as_edgelist(
  igraph::sample_pa(100000, m = 4, out.pref = TRUE, directed = TRUE)), 0.3 / 1.7))
src <- sample.int(100000, big_pairs, TRUE)
snk <- sample.int(100000, big_pairs, TRUE)
keep <- src != snk
t_big <- system.time(rb <- tarnwick:::sparse_directed_resistances_impl(
  big, 100000, src[keep], snk[keep], memory_limit_gb()))[["elapsed"]]
hwm <- as.numeric(sub(".*:\\s*(\\d+).*", "\\1",
                      grep("VmHWM", readLines("/proc/self/status"), value = TRUE))) / 1024
solved <- rb$status != "unreachable"
cat(sprintf("%-58s tarnwick %9.2f s | %-26s %9.2f s | ratio %7.3f\n",
            sprintf("directed sparse, %d pairs, n = 100000, %d ties", sum(keep), nrow(big)),
            t_big, "goal for 1000 pairs, / 1000", 60 * sum(keep) / 1000,
            t_big / (60 * sum(keep) / 1000)))
cat(sprintf(paste("  %d solved, %d Inf, %d NA; passes med/max %.0f / %d; %s, %d threads,",
                  "%.0f iterations per pass; peak memory of the process %.0f MB\n"),
            sum(solved), sum(!solved), sum(is.na(rb$resistance)),
            stats::median(rowSums(rb$passes)[solved]), max(rowSums(rb$passes)[solved]),
            if (rb$factor_nonzeros > 0) "factor" else "conjugate gradients", rb$threads,
            rb$cg_iterations / max(1, sum(rb$passes[solved, ])), hwm))
set_tarnwick_threads(old)
