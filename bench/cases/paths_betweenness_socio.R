# betweenness_geodesic_full_socio on a 300-node sociomatrix (about 4 ties per
# node, integer lengths) against the transcription of the defining procedure,
# which fills an n^3 tie-path table per source. The transcription runs once,
# in a separate process that also reports its peak memory.
source("bench/peers/peers.R")
so <- load_transcription_peer()
n <- 300
make_socio <- sprintf(paste("set.seed(3); n <- %dL; A <- matrix(0, n, n);",
                            "A[sample.int(n * n, 4 * n)] <- 1 / sample(1:4, 4 * n, TRUE)"), n)
eval(parse(text = make_socio))
ours <- function() .C("betweenness_geodesic_full_socio", A, ties = double(n * n),
                      nodes = double(n), as.integer(n), 0L, PACKAGE = "tarnwick")
t_ours <- time_median(ours, 5)
m_base <- peak_memory_mb(make_socio, "NULL")
m_ours <- peak_memory_mb(make_socio, paste("x <- .C('betweenness_geodesic_full_socio', A,",
                                           "double(n * n), double(n), n, 0L, PACKAGE = 'tarnwick')"))
result_file <- tempfile(fileext = ".rds")
m_peer <- peak_memory_mb(
  paste(make_socio, sprintf("; dyn.load('%s')", so)),
  sprintf(paste("t <- system.time(x <- .C('transcription_full_socio', A, ties = double(n * n),",
                "nodes = double(n), n, 0L))[['elapsed']]; saveRDS(list(t = t, x = x), '%s')"),
          result_file))
peer <- readRDS(result_file)
a <- ours()
stopifnot(isTRUE(all.equal(a$ties, peer$x$ties, tolerance = 1e-12)),
          isTRUE(all.equal(a$nodes, peer$x$nodes, tolerance = 1e-12)))
cat(sprintf("%-58s tarnwick %9.4f s | %-26s %9.4f s | ratio %9.2e\n",
            sprintf("betweenness_geodesic_full_socio, n = %d", n), t_ours,
            "transcription (1 run)", peer$t, t_ours / peer$t))
cat(sprintf(paste("  peak memory: tarnwick %.0f MB, transcription %.0f MB (n^3 doubles: %.0f MB;",
                  "the R process with the matrix alone: %.0f MB)\n"),
            m_ours, m_peer, 8 * n^3 / 1e6, m_base))
