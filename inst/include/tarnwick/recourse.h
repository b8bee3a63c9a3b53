// Recourse betweenness over an edge list, for programs that link the
// library. For a source s and destination t, every edge l on a shortest s-t
// path is penalised in turn (its length 1/w becomes 1/w + p, so p = +Inf
// removes it); a traveller who finds the penalty at l's near endpoint u
// re-plans from there. The recourse value of l for (s, t) is
//   (dist(u) + d'(t) - dist(t)) * (T(l, t) / sigma(t)),
// with dist the distances from s, d' those from u with l penalised, T the
// edge-path table of betweenness_geodesic_single and sigma(t) the number of
// shortest s-t paths. The near endpoint is the tail when dist(head) >
// dist(tail), the head otherwise. Where the recourse search cannot reach t
// there is no detour; by default d'(t) is then taken as edge_unreached_mark,
// so the value is of that order (and finite: the share T/sigma <= 1 is
// formed first), and with no_detour_value::infinity the value is +Inf.
//
// Layouts as in paths.h. The single-pair and one-source functions change
// the weight vector one entry at a time while a call runs, and it is bit for
// bit what the caller passed once the call returns or throws; the all-pairs
// function penalises copies and leaves it as it is. Every function checks its caller: n and E must not be
// negative, every tail, head, source and target must be a node number in
// 0..n-1; otherwise it throws std::invalid_argument, naming the routine,
// before writing anything or touching a weight. With n = 0 nothing is
// written and source and target are not read.
//
// Shortest paths count as equal by the rule `tolerance` of paths.h (within
// 1/L by default). Under the relative rule an edge whose ends lie at the same
// distance from the source (a zero-length edge) is met at its tail, since a
// shortest path crosses every edge from tail to head; under the total rule
// its near endpoint is the head then.
//
// Cost: the single-pair and one-source functions run one search from the
// near endpoint per edge on a shortest path, O((n + E) log n) each. The
// search depends on the edge and its near endpoint only, so the all-pairs
// function runs it once per such (edge, endpoint) over all sources, at most
// 2E searches, and then per source the geodesic table (by columns of the
// edges that carry paths) and the values: O(E (n + E) log n) for the
// searches plus, per source, time of the order of the table's non-zero
// entries. Memory: n distances per searched (edge, endpoint), at most 2En
// doubles, where the single-pair and one-source functions hold an E-by-n
// table.
#ifndef TARNWICK_RECOURSE_H
#define TARNWICK_RECOURSE_H

#include "tarnwick/paths.h"

namespace tarnwick {

// What a value is where no detour exists: that of a detour as long as
// edge_unreached_mark (as the functions have always given it), or +Inf.
enum class no_detour_value : int { unreached_mark = 0, infinity = 1 };

// Recourse values of every edge for the pair (source, target) into
// `recourse` (E entries, 0 for edges on no shortest path), and into `dist`
// (n) the distances from the source of a search that stops at the target.
void recourse_betweenness_single_sd(const int* edges, double* weights, double* recourse,
                                    double* dist, int n, int E, int source, int target,
                                    double penalty,
                                    path_tolerance tolerance = path_tolerance::total,
                                    no_detour_value no_detour = no_detour_value::unreached_mark);

// The recourse table from one source: `table` is E-by-n, entry (l, t) at
// l + E*t the value of edge l for destination t (column `source` and edges on
// no shortest path to t are 0); `dist` (n) the distances from the source.
void recourse_betweenness_one_source(const int* edges, double* weights, double* table,
                                     double* dist, int n, int E, int source, double penalty,
                                     path_tolerance tolerance = path_tolerance::total,
                                     no_detour_value no_detour = no_detour_value::unreached_mark);

// Over all ordered pairs (s, t), s != t, with pair divisor
// q = k*d(s, t) + (1 - k): `recourse` (E) receives the sum of the values
// divided by q, normalised by N = sum of 1/q (NaN everywhere when n < 2).
// Runs on `threads` threads (0: the setting of tarnwick/threads.h) with the
// same doubles on any count; each thread keeps a copy of the network and
// O(n + E) scratch, and the values of one source until they are added.
void recourse_betweenness_full(const int* edges, double* weights, double* recourse, int n, int E,
                               int k, double penalty,
                               path_tolerance tolerance = path_tolerance::total,
                               no_detour_value no_detour = no_detour_value::unreached_mark,
                               int threads = 0);

}  // namespace tarnwick

#endif
