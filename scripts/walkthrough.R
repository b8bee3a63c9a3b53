# The README's walk-through on the friendship network, printed.
.libPaths(c(file.path(getwd(), "lib"), .libPaths()))
library(tarnwick)
ties <- friendship$ties
signs <- friendship$signs
cat("\nFriendship network:", nrow(ties), "people,", sum(ties > 0) / 2, "ties,",
    sum(signs < 0) / 2, "hostile\n")
v <- voltages(ties, "Ada", "Zeno", signs = signs)
cat(sprintf("Ada - Zeno: resistance %.4f, fidelity %.4f\n", v$resistance, v$fidelity))
er <- effective_resistance(ties, signs = signs, progress = FALSE, currents = "matrix")
cat(sprintf("All %d pairs (%s path); the five least friendly:\n", nrow(er$pairs), er$method))
print(head(er$pairs[order(er$pairs$fidelity), ], 5), row.names = FALSE)
b <- geodesic_betweenness(ties)$node
cat("Highest geodesic betweenness:\n")
print(round(sort(b, decreasing = TRUE)[1:5], 1))
cat("Components:", network_components(ties)$no, "\n")
set.seed(1)
xy <- project_network(ties)
out <- file.path("lib", "friendship.png")
ends <- c(er$pairs$source, er$pairs$sink)
fidelity <- tapply(rep(er$pairs$fidelity, 2), ends, mean)[rownames(ties)]
grDevices::png(out, width = 800, height = 800, res = 110)
plot_network(ties, layout = xy, signs = signs, node_colour = fidelity,
             tie_width = er$currents$friend + er$currents$enemy, colour_title = "mean fidelity")
invisible(grDevices::dev.off())
cat("Layout drawn to", out, "\n")
