# A direct transcription of the search for ties below rounding and of the
# conductances of a route across them, on a dense matrix of conductances or
# on a sparse engine's tie list (data frame from, to, weight, each tie both
# ways, maybe parallel rows), as the oracle of the compiled routines.

# The labels (least member) of the components of k nodes joined by (p, q).
oracle_components <- function(k, p, q) {
  label <- seq_len(k)
  repeat {
    changed <- FALSE
    for (r in seq_along(p)) {
      low <- min(label[p[r]], label[q[r]])
      if (label[p[r]] != low || label[q[r]] != low) {
        label[p[r]] <- label[q[r]] <- low
        changed <- TRUE
      }
    }
    if (!changed) break
  }
  label
}

oracle_between <- function(w, from, to) {
  if (is.matrix(w)) return(w[cbind(from, to)])
  key <- (w$ties$from - 1) * w$n + w$ties$to
  vapply(seq_along(from), function(k) sum(w$ties$weight[key == (from[k] - 1) * w$n + to[k]]), 0)
}

oracle_set <- function(w, from, to, value) {
  if (is.matrix(w)) {
    w[cbind(from, to)] <- value
    return(w)
  }
  key <- (w$ties$from - 1) * w$n + w$ties$to
  for (k in seq_along(from)) {
    rows <- which(key == (from[k] - 1) * w$n + to[k])
    total <- sum(w$ties$weight[rows])
    w$ties$weight[rows] <- if (value[k] == 0) 0 else (w$ties$weight[rows] / total) * value[k]
  }
  w
}

oracle_strength_at <- function(w, v) {
  if (is.matrix(w)) return(sum(pmax(w[v, ], w[, v])))
  t <- w$ties
  sum(t$weight[t$from == v & t$to != v])
}

oracle_weak_tie_parts <- function(w) {
  if (is.matrix(w)) {
    n <- nrow(w)
    at <- which(w > 0)
    i <- (at - 1L) %% n + 1L
    j <- (at - 1L) %/% n + 1L
    back <- w[cbind(j, i)]
    once <- i < j | back == 0
    i <- i[once]; j <- j[once]; g <- pmax(w[at[once]], back[once])
  } else {
    n <- w$n
    t <- w$ties
    up <- t$from < t$to & t$weight > 0
    merged <- rowsum(t$weight[up], (t$to[up] - 1) * n + t$from[up])
    key <- as.double(rownames(merged))
    i <- as.integer((key - 1) %% n + 1)
    j <- as.integer((key - 1) %/% n + 1)
    g <- as.vector(merged)
  }
  if (!length(g)) return(NULL)
  degree <- double(n)
  sums <- rowsum(c(g, g), c(i, j))
  degree[as.integer(rownames(sums))] <- sums
  weak <- which(g < 4 * .Machine$double.eps * (pmin(degree[i], degree[j]) - g))
  if (!length(weak)) return(NULL)
  cut <- oracle_set(oracle_set(w, i[weak], j[weak], rep(0, length(weak))), j[weak], i[weak],
                    rep(0, length(weak)))
  if (is.matrix(cut)) {
    tied <- which(cut > 0 | t(cut) > 0, arr.ind = TRUE)
  } else {
    tied <- as.matrix(cut$ties[cut$ties$weight > 0, c("from", "to")])
  }
  label <- oracle_components(n, tied[, 1], tied[, 2])
  joins <- weak[label[i[weak]] != label[j[weak]]]
  if (!length(joins)) return(NULL)
  part <- match(label, unique(label))
  from <- pmin(i[joins], j[joins])
  to <- pmax(i[joins], j[joins])
  ties <- data.frame(from = from, to = to, out = oracle_between(w, from, to),
                     back = oracle_between(w, to, from))
  list(part = part, ties = ties,
       component = oracle_components(max(part), part[ties$from], part[ties$to]))
}

oracle_route_conductances <- function(w, parts, route) {
  ties <- parts$ties
  drop <- setdiff(seq_len(nrow(ties)), route$ties)
  w <- oracle_set(w, ties$from[drop], ties$to[drop], rep(0, length(drop)))
  w <- oracle_set(w, ties$to[drop], ties$from[drop], rep(0, length(drop)))
  if (route$series) {
    for (k in route$ties) {
      tie <- ties[k, ]
      strength <- max(tie$out, tie$back)
      others <- function(v) oracle_strength_at(w, v) - strength
      e <- round(log2(min(others(tie$from), others(tie$to))) - log2(strength))
      raise <- function(x) x * 2^(e %/% 2) * 2^(e - e %/% 2)
      w <- oracle_set(w, tie$from, tie$to, raise(tie$out))
      w <- oracle_set(w, tie$to, tie$from, raise(tie$back))
    }
  }
  list(w = w, out = oracle_between(w, ties$from, ties$to),
       back = oracle_between(w, ties$to, ties$from))
}

oracle_part_path <- function(from, to, p, q) {
  via <- integer(max(from, to, p, q))
  seen <- logical(length(via))
  seen[p] <- TRUE
  frontier <- p
  while (!seen[q]) {
    ahead <- from %in% frontier & !seen[to]
    e <- which(ahead | (to %in% frontier & !seen[from]))
    reached <- ifelse(ahead[e], to[e], from[e])
    first <- !duplicated(reached)
    via[reached[first]] <- e[first]
    seen[reached[first]] <- TRUE
    frontier <- reached[first]
  }
  path <- integer(0)
  at <- q
  while (at != p) {
    e <- via[at]
    path <- c(e, path)
    at <- if (to[e] == at) from[e] else to[e]
  }
  path
}

oracle_part_route <- function(parts, p, q) {
  if (p == q || parts$component[p] != parts$component[q])
    return(list(ties = integer(0), series = FALSE))
  from <- parts$part[parts$ties$from]
  to <- parts$part[parts$ties$to]
  k <- max(parts$part)
  path <- oracle_part_path(from, to, p, q)
  sides <- lapply(path, function(e) oracle_components(k, from[-e], to[-e]))
  ends_apart <- vapply(sides, function(side) side[p] != side[q], NA)
  both_ways <- all(parts$ties$out[path] > 0 & parts$ties$back[path] > 0)
  if (all(ends_apart) && both_ways)
    return(list(ties = path, series = TRUE, p = p, sides = sides,
                forward = vapply(seq_along(path), function(i) sides[[i]][from[path[i]]] ==
                                   sides[[i]][p], NA)))
  between <- which((from == p & to == q) | (from == q & to == p))
  if (!length(between)) return(NULL)
  around <- oracle_components(k, from[-between], to[-between])
  if (around[p] == around[q]) return(NULL)
  list(ties = between, series = FALSE)
}

oracle_pair_routes <- function(parts, a, b) {
  p <- parts$part[a]
  q <- parts$part[b]
  low <- pmin(p, q)
  high <- pmax(p, q)
  id <- paste(low, high)
  key <- rep(NA_character_, length(a))
  routes <- list()
  for (u in unique(id)) {
    at <- which(id == u)
    route <- oracle_part_route(parts, low[at[1]], high[at[1]])
    if (is.null(route)) next
    k <- paste(if (route$series) "series" else "kept", paste(route$ties, collapse = " "))
    routes[[k]] <- route
    key[at] <- k
  }
  list(key = key, routes = routes)
}

# Per node, whether its component's parts and weak ties form no tree.
oracle_looping_parts <- function(parts) {
  component <- parts$component
  ties_in <- tabulate(component[parts$part[parts$ties$from]], length(component))
  parts_in <- tabulate(component, length(component))
  !(ties_in == parts_in - 1L)[component][parts$part]
}

# The resistance sums `r` (resistance_sum, kirchhoff_index per node) of the
# network with every weak tie raised (raised_out: the raised ties'
# conductances) made the network's: each weak tie of a tree of parts adds
# its own resistance less its raised one, times the nodes on its far side,
# to each node's sum, and times the product of the sides to the index.
oracle_series_sums <- function(r, parts, raised_out) {
  ties <- parts$ties
  k <- max(parts$part)
  node_part <- parts$part
  loose <- oracle_looping_parts(parts)
  for (t in seq_len(nrow(ties))) {
    if (loose[ties$from[t]]) next
    c <- 1 / ties$out[t] - 1 / raised_out[t]
    side <- oracle_components(k, node_part[ties$from[-t]], node_part[ties$to[-t]])[node_part]
    a <- side[ties$from[t]]
    b <- side[ties$to[t]]
    size_a <- sum(side == a)
    size_b <- sum(side == b)
    r$resistance_sum[side == a] <- r$resistance_sum[side == a] + c * size_b
    r$resistance_sum[side == b] <- r$resistance_sum[side == b] + c * size_a
    across <- side == a | side == b
    r$kirchhoff_index[across] <- r$kirchhoff_index[across] + c * size_a * size_b
  }
  r
}
