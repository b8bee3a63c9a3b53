# A small network with one hostile tie: five people, ties of given strength
# (conductance), and the tie between Cleo and Dan hostile.
.libPaths(c(file.path(getwd(), "lib"), .libPaths()))
library(tarnwick)

people <- c("Ana", "Ben", "Cleo", "Dan", "Eve")
n <- length(people)
ties <- matrix(0, n, n, dimnames = list(people, people))
tie <- function(a, b, strength) ties[a, b] <<- ties[b, a] <<- strength
tie("Ana", "Ben", 2); tie("Ana", "Cleo", 1); tie("Ben", "Cleo", 1)
tie("Cleo", "Dan", 1); tie("Ben", "Dan", 0.5); tie("Dan", "Eve", 2)
signs <- matrix(1, n, n, dimnames = dimnames(ties))
signs["Cleo", "Dan"] <- signs["Dan", "Cleo"] <- -1

# Ana held at 1 volt, Eve at 0 (0-based node indices at the .C boundary).
out <- .C("solve_volts_symmetric_c", ties, signs, as.integer(n), 0L, 4L,
          resistance = double(1), fidelity = double(1),
          volts = double(n), currents = double(n), PACKAGE = "tarnwick")
cat("Network of", n, "people; hostile tie Cleo - Dan; source Ana, sink Eve\n")
print(data.frame(node = people, voltage = round(out$volts, 6),
                 current_out = round(out$currents, 6)), row.names = FALSE)
cat(sprintf("effective resistance Ana - Eve: %.6f\n", out$resistance))
cat(sprintf("fidelity of the current reaching Eve: %.6f\n", out$fidelity))
