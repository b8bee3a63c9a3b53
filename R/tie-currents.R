# The current sums per tie of the input: one row per tie in the order the
# network object fixes (an edge list's rows, an igraph graph's edges, the
# non-zero entries of a sociomatrix column by column, only its upper
# triangle, diagonal included, when the network is undirected).

# The row numbers of net$ties that are the input's ties: all of them for a
# directed network; for an undirected one the rows as listed when the rest
# is their reversal (an edge list or graph read two-way), else one
# direction of each pair (from <= to), always so for a sociomatrix.
input_tie_rows <- function(net) {
  ties <- net$ties
  rows <- if (net$form == "sociomatrix") {
    which(is.na(ties$weight) | ties$weight != 0)
  } else {
    seq_len(nrow(ties))
  }
  if (net$directed) return(rows)
  # (A symmetric sociomatrix lists both directions column by column, which
  # for two nodes looks like a two-way list.)
  listed <- if (net$form == "sociomatrix") NA else two_way_listed(ties)
  if (!is.na(listed)) return(seq_len(listed))
  rows[ties$from[rows] <= ties$to[rows]]
}

# The number m of leading ties whose reversals (self-loops left out) make
# up the rest, as assemble_network() lists a two-way tie list; NA if none.
two_way_listed <- function(ties) {
  total <- nrow(ties)
  loop <- cumsum(ties$from == ties$to)
  m <- which(seq_len(total) + seq_len(total) - loop == total)
  if (length(m) != 1L || m == total && loop[m] != m) return(NA_integer_)
  head <- ties[seq_len(m), ]
  head <- head[head$from != head$to, ]
  tail <- ties[seq_len(total - m) + m, ]
  if (nrow(head) == nrow(tail) && all(head$from == tail$to) && all(head$to == tail$from) &&
      identical(head$weight, tail$weight))
    m else NA_integer_
}

# data.frame(from, to, and the sums named in `columns`, by default the six):
# each tie takes its share (its weight over the summed weight `w` between
# its ends) of the current between its ends, in both directions when the
# network is undirected; a self-loop carries nothing, an infinite tie NA.
tie_currents <- function(net, w, sums, columns = current_sum_names) {
  ties <- net$ties[input_tie_rows(net), ]
  from <- ties$from
  to <- ties$to
  along <- cbind(from, to)
  back <- cbind(to, from)
  share <- ties$weight / w[along]
  share[from == to | ties$weight == 0] <- 0
  share[is.infinite(ties$weight)] <- 1
  out <- data.frame(from = node_labels(net, from), to = node_labels(net, to),
                    stringsAsFactors = FALSE)
  for (name in columns) {
    m <- sums[[name]]
    flow <- if (net$directed) m[along] else m[along] + m[back]
    out[[name]] <- ifelse(from == to, 0, flow * share)
  }
  rownames(out) <- NULL
  out
}
