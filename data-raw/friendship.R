# Builds data/friendship.rda: a friendship network of 30 people in three
# circles of ten, with tie strengths from 1 (acquaintance) to 3 (close
# friend) and five hostile ties across the circles. Run from the package
# root: Rscript data-raw/friendship.R
set.seed(20261222)
people <- c("Ada", "Bram", "Cora", "Dirk", "Edda", "Finn", "Greta", "Hugo", "Ines", "Jonas",
            "Kira", "Lars", "Mila", "Nils", "Oona", "Piet", "Quinn", "Rosa", "Sven", "Tess",
            "Ulla", "Vito", "Wanda", "Xaver", "Yara", "Zeno", "Alba", "Bodo", "Cleo", "Dana")
circle <- rep(1:3, each = 10)
n <- length(people)
ties <- matrix(0, n, n, dimnames = list(people, people))
for (i in 1:(n - 1)) for (j in (i + 1):n) {
  p <- if (circle[i] == circle[j]) 0.35 else 0.04
  if (runif(1) < p) ties[i, j] <- ties[j, i] <- sample(1:3, 1, prob = c(0.5, 0.3, 0.2))
}
# Everyone knows at least one person in their circle.
for (i in which(rowSums(ties) == 0)) {
  j <- sample(setdiff(which(circle == circle[i]), i), 1)
  ties[i, j] <- ties[j, i] <- 1
}
signs <- matrix(1, n, n, dimnames = dimnames(ties))
across <- which(upper.tri(ties) & ties > 0 & outer(circle, circle, "!="), arr.ind = TRUE)
hostile <- across[sample.int(nrow(across), min(5, nrow(across))), , drop = FALSE]
signs[hostile] <- -1
signs[hostile[, 2:1, drop = FALSE]] <- -1
friendship <- list(ties = ties, signs = signs, circle = stats::setNames(circle, people))
save(friendship, file = "data/friendship.rda", compress = "xz")
