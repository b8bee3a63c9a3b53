# Builds data/alliances.rda: a signed network of 18 groups in three blocs.
# Blocs A (7 groups) and B (6) are rivals; bloc C (5) is hostile to both.
# Ties within a bloc are friendly, ties between blocs hostile, strengths 1
# (occasional) to 3 (constant), then five ties go against the blocs: three
# friendly ties across A and B, two hostile ties inside blocs. Two factions
# cannot hold all three blocs, so the network is far from balanced; three
# factions are broken by the five ties alone. Run from the package root:
# Rscript data-raw/alliances.R
set.seed(20270104)
groups <- c("Aldra", "Brisk", "Corve", "Dunel", "Esker", "Fallo", "Garn",   # bloc A
            "Harle", "Ivet", "Jorra", "Kelm", "Lusk", "Morne",                # bloc B
            "Nesse", "Orlo", "Pell", "Quarn", "Rusk")                         # bloc C
bloc <- rep(c("A", "B", "C"), c(7, 6, 5))
n <- length(groups)
rows <- list()
for (i in 1:(n - 1)) for (j in (i + 1):n) {
  same <- bloc[i] == bloc[j]
  p <- if (same) 0.6 else if ("C" %in% bloc[c(i, j)]) 0.3 else 0.35
  if (runif(1) < p)
    rows[[length(rows) + 1]] <- data.frame(from = groups[i], to = groups[j],
                                           weight = sample(1:3, 1, prob = c(0.5, 0.3, 0.2)),
                                           sign = if (same) 1 else -1)
}
ties <- do.call(rbind, rows)
flip <- function(candidates, k) sample(which(candidates), k)
across_ab <- bloc[match(ties$from, groups)] != bloc[match(ties$to, groups)] &
  !("C" == bloc[match(ties$from, groups)] | "C" == bloc[match(ties$to, groups)])
within <- bloc[match(ties$from, groups)] == bloc[match(ties$to, groups)]
against <- c(flip(across_ab, 3), flip(within, 2))
ties$sign[against] <- -ties$sign[against]
rownames(ties) <- NULL
alliances <- list(ties = ties, bloc = stats::setNames(bloc, groups))
save(alliances, file = "data/alliances.rda", compress = "xz")
