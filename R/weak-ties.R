# Ties below rounding. A tie whose conductance is below the rounding of
# the equations at its ends changes no resistance between nodes that are
# joined without it (by less than a few units of rounding), but it makes
# the factor of a part that hangs on it singular to rounding: the solve of
# a pair inside one part then gives NA, or a wrong number, for the other
# part. Pairs are therefore solved on the network without the weak ties
# that carry none of their current, to rounding.
#
# The rule, on the system's conductances: a tie is weak when its
# conductance (the larger of its two directions) is below 4 machine
# epsilons times the smaller of its ends' weighted degrees without it.
# Both sides scale with the unit of the strengths, so the rule does not
# depend on it (the system's rescaling by a power of two is exact). The
# parts are the components of the network without the weak ties; only weak
# ties joining two parts matter.

weak_tie_factor <- 4

# The parts of the system's conductance matrix `w`: NULL when no tie is
# weak or removing the weak ties splits no component (the common case, one
# pass over the ties; also for strengths that are NaN, which no solve
# resolves). Else `part`, each node's part (1 to k), `ties`, the weak ties
# joining two parts (data frame of from < to and the conductances `out`,
# from -> to, and `back`, to -> from), and `component`, the component of
# the whole network each part lies in.
weak_tie_parts <- function(w) {
  n <- nrow(w)
  if (anyNA(w)) return(NULL)
  # Each tie once: its entry above the diagonal, or its only entry.
  at <- which(w > 0)
  i <- (at - 1L) %% n + 1L
  j <- (at - 1L) %/% n + 1L
  back <- w[cbind(j, i)]
  once <- i < j | back == 0
  i <- i[once]; j <- j[once]
  g <- pmax(w[at[once]], back[once])
  if (!length(g)) return(NULL)
  degree <- double(n)
  sums <- rowsum(c(g, g), c(i, j))
  degree[as.integer(rownames(sums))] <- sums
  weak <- which(g < weak_tie_factor * .Machine$double.eps * (pmin(degree[i], degree[j]) - g))
  if (!length(weak)) return(NULL)
  cut <- w
  cut[cbind(i[weak], j[weak])] <- 0
  cut[cbind(j[weak], i[weak])] <- 0
  label <- network_components_socio_impl(cut)
  joins <- weak[label[i[weak]] != label[j[weak]]]
  if (!length(joins)) return(NULL)
  part <- match(label, unique(label))
  from <- pmin(i[joins], j[joins])
  to <- pmax(i[joins], j[joins])
  ties <- data.frame(from = from, to = to, out = w[cbind(from, to)], back = w[cbind(to, from)])
  list(part = part, ties = ties,
       component = part_components(max(part), part[ties$from], part[ties$to]))
}

# The component (a label) of each of k parts joined by the part pairs
# (p, q): label propagation over the joins, which are few.
part_components <- function(k, p, q) {
  label <- seq_len(k)
  repeat {
    low <- pmin(label[p], label[q])
    before <- label
    label[p] <- pmin(label[p], low)
    label[q] <- pmin(label[q], low)
    label <- label[label]
    if (identical(label, before)) break
  }
  label
}

# The network each pair of system nodes (a, b) is solved on, as a key:
# "" for the network without any weak tie joining parts (pairs inside one
# part, and pairs in two components, which no current joins); "p-q" for a
# pair across the parts p < q with only the weak ties between p and q kept,
# when every other part hangs off p or q (it carries none of the pair's
# current, to rounding); NA when the pair's current crosses a third part,
# which is tied to the rest only by ties below rounding: its factor is
# singular to rounding and the pair is left unsolved.
pair_keys <- function(parts, a, b) {
  p <- parts$part[a]
  q <- parts$part[b]
  key <- ifelse(p == q | parts$component[p] != parts$component[q], "",
                paste(pmin(p, q), pmax(p, q), sep = "-"))
  for (k in setdiff(unique(key), "")) {
    pq <- as.integer(strsplit(k, "-", fixed = TRUE)[[1]])
    if (!direct_parts(parts, pq[1], pq[2])) key[which(key == k)] <- NA_character_
  }
  key
}

# Whether the parts p and q are joined by weak ties and by no path through
# another part.
direct_parts <- function(parts, p, q) {
  from <- parts$part[parts$ties$from]
  to <- parts$part[parts$ties$to]
  between <- (from == p & to == q) | (from == q & to == p)
  if (!any(between)) return(FALSE)
  k <- max(parts$part)
  other <- part_components(k, from[!between], to[!between])
  other[p] != other[q]
}

# The system's conductances for the key: the weak ties joining parts
# removed, both directions, except those between the two parts it names.
keyed_conductances <- function(w, parts, key) {
  ties <- parts$ties
  if (nzchar(key)) {
    pq <- as.integer(strsplit(key, "-", fixed = TRUE)[[1]])
    from <- parts$part[ties$from]
    to <- parts$part[ties$to]
    ties <- ties[!((from == pq[1] & to == pq[2]) | (from == pq[2] & to == pq[1])), ]
  }
  ends <- cbind(ties$from, ties$to)
  w[ends] <- 0
  w[ends[, 2:1, drop = FALSE]] <- 0
  w
}

# Solves the pairs (system nodes `a`, `b`) by part: `run(w, sources, sinks)`
# solves pairs on the conductances `w` and returns the fold of
# add_pair_chunk(). Without weak ties joining parts that is one run on the
# system, unchanged. Else one run per key, the results put back in the
# pairs' order and the current sums added tie by tie; pairs whose current
# crosses a third part get the status "crossing" and add no current.
solve_pairs_by_part <- function(sys, a, b, run) {
  parts <- if (length(a)) weak_tie_parts(sys$w)
  if (is.null(parts)) return(run(sys$w, a, b))
  key <- pair_keys(parts, a, b)
  values <- list(resistance = rep(NA_real_, length(a)), fidelity = rep(NA_real_, length(a)),
                 status = rep("crossing", length(a)))
  sums <- NULL
  for (k in unique(key[!is.na(key)])) {
    at <- which(key == k)
    w <- keyed_conductances(sys$w, parts, k)
    done <- run(w, a[at], b[at])
    tie <- series_tie(w, parts, k)
    if (!is.null(tie)) done <- series_pairs(done, run(tie$raised, a[at], b[at]), tie, parts, a[at])
    for (name in names(values))
      values[[name]][at] <- unlist(lapply(done$results, `[[`, name))
    if (!is.null(done$sums)) sums <- if (is.null(sums)) done$sums else Map(`+`, sums, done$sums)
  }
  list(results = list(values), sums = sums)
}

# A pair across two parts joined by a single weak tie sends its current
# through that tie in series: inside the parts it flows as it would for any
# conductance of the tie, so its unit-current flows and fidelity are those
# of the network with the tie raised, while its own voltage drops there are
# below the rounding of its 1 volt. The tie for the key "p-q", when there is
# one: its ends, its conductances both ways, and the conductances with the
# tie raised by a power of two to about the other ties at its weaker end
# (`factor`); NULL for other keys, and for a tie with a direction of
# conductance 0.
series_tie <- function(w, parts, key) {
  if (!nzchar(key)) return(NULL)
  pq <- as.integer(strsplit(key, "-", fixed = TRUE)[[1]])
  ties <- parts$ties
  between <- which(parts$part[ties$from] %in% pq & parts$part[ties$to] %in% pq)
  if (length(between) != 1L) return(NULL)
  tie <- ties[between, ]
  x <- tie$from
  y <- tie$to
  if (!(tie$out > 0 && tie$back > 0)) return(NULL)
  others <- function(v) sum(pmax(w[v, ], w[, v])) - max(tie$out, tie$back)
  factor <- 2^round(log2(min(others(x), others(y)) / max(tie$out, tie$back)))
  raised <- w
  raised[x, y] <- tie$out * factor
  raised[y, x] <- tie$back * factor
  list(from = x, to = y, out = tie$out, back = tie$back, factor = factor, raised = raised)
}

# The resistance of a pair through the series tie from its resistance
# `raised` with the tie raised: the tie's own resistance in the direction
# the pair's current takes replaced (`from_side`: the source is on the
# tie's `from` side).
series_resistance <- function(raised, tie, from_side) {
  g <- ifelse(from_side, tie$out, tie$back)
  (raised - 1 / (g * tie$factor)) + 1 / g
}

# The pairs (sources `a`) of one series key from the fold `low` of their
# solve on the network as it is and `high` of their solve with the tie
# raised: resistances through the tie, fidelities and unit-current sums
# from `high`; the sums at 1 volt and weighted by the root of the
# resistance from `low`, whose drops inside the parts are below rounding.
series_pairs <- function(low, high, tie, parts, a) {
  pick <- function(done, name) unlist(lapply(done$results, `[[`, name))
  from_side <- parts$part[a] == parts$part[tie$from]
  sums <- low$sums
  for (name in c("friend_weighted", "enemy_weighted")) sums[[name]] <- high$sums[[name]]
  list(results = list(list(resistance = series_resistance(pick(high, "resistance"), tie, from_side),
                           fidelity = pick(high, "fidelity"), status = pick(high, "status"))),
       sums = sums)
}

# solve_system_pair() by part: the pair solved on its keyed network; the
# nodes of parts that carry none of its current sit at the potential their
# weak ties to solved nodes give them (floating_potential()), parts reached
# through other such parts in the order of a search from the solved ones.
# Nodes of other components stay at 0.
solve_pair_by_part <- function(sys, a, b) {
  parts <- if (a != b) weak_tie_parts(sys$w)
  if (is.null(parts)) return(solve_system_pair(sys, a, b))
  key <- pair_keys(parts, a, b)
  if (is.na(key)) {
    n <- sys$n
    return(list(volts = rep(NA_real_, n), totals = rep(NA_real_, n), resistance = NA_real_,
                fidelity = NA_real_, status = "crossing"))
  }
  keyed <- sys
  keyed$w <- keyed_conductances(sys$w, parts, key)
  tie <- series_tie(keyed$w, parts, key)
  if (!is.null(tie)) {
    # Solved in the system's unit, to be scaled back below.
    keyed$w <- tie$raised
    keyed$scale <- 1
  }
  r <- solve_system_pair(keyed, a, b)
  if (r$status != "ok") return(r)
  volts <- double(nrow(sys$w))
  volts[sys$group] <- r$volts
  if (!is.null(tie)) {
    # From the raised tie's potentials and currents to the tie's own: the
    # unit-current ones are the same, so each scales by the ratio of the
    # two resistances.
    resistance <- series_resistance(r$resistance, tie, parts$part[a] == parts$part[tie$from])
    ratio <- r$resistance / resistance
    volts <- ifelse(parts$part == parts$part[a], 1 - (1 - volts) * ratio, volts * ratio)
    r$totals <- r$totals * ratio * sys$scale
    r$resistance <- unscaled_resistance(sys, resistance)
  }
  r$volts <- floating_parts(parts, volts, unique(parts$part[c(a, b)]))[sys$group]
  r
}

# The system's node potentials `volts` with the parts of the solved parts'
# component that are not `solved` set, each to one potential: a search over
# the weak ties from the solved parts takes each part reached in turn, at
# the potential of its weak ties to the nodes already set.
floating_parts <- function(parts, volts, solved) {
  ties <- parts$ties
  part <- parts$part
  set <- part %in% solved
  repeat {
    reach <- set[ties$from] != set[ties$to]
    if (!any(reach)) break
    # The next part: the first reached, in the order of the weak ties.
    first <- which(reach)[1]
    next_part <- part[if (set[ties$from[first]]) ties$to[first] else ties$from[first]]
    inward <- set[ties$from] & part[ties$to] == next_part
    outward <- set[ties$to] & part[ties$from] == next_part
    # Per weak tie: the set node's potential, the conductance from the
    # part to it and from it to the part.
    v <- c(volts[ties$from[inward]], volts[ties$to[outward]])
    leaving <- c(ties$back[inward], ties$out[outward])
    arriving <- c(ties$out[inward], ties$back[outward])
    volts[part == next_part] <- floating_potential(v, leaving, arriving)
    set[part == next_part] <- TRUE
  }
  volts
}

# The potential at which a node joined to potentials `v` by ties of
# conductance `leaving` (current flowing from it) and `arriving` (current
# flowing to it) takes in as much current as it sends out: the weighted
# mean of `v` when the two agree; for a directed network the lowest root of
# the net current sent out, which is piecewise linear and rising.
floating_potential <- function(v, leaving, arriving) {
  if (identical(leaving, arriving)) return(sum(leaving * v) / sum(leaving))
  net_out <- function(x) sum(ifelse(v < x, leaving, arriving) * (x - v))
  knots <- sort(unique(v))
  at <- vapply(knots, net_out, 0)
  if (at[1] >= 0) return(knots[1])
  # At the highest knot no current comes in: the root lies between the
  # last knot k below it and k + 1, where the net current is linear.
  k <- max(which(at < 0))
  knots[k] - at[k] * (knots[k + 1] - knots[k]) / (at[k + 1] - at[k])
}
