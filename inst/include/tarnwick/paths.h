// Shortest paths and geodesic betweenness over plain arrays, for programs
// that link the library. Networks come as an edge list (E-by-2 column-major
// int matrix of 0-based node numbers: tails at 0..E-1, heads at E..2E-1, with
// E weights) or as an n-by-n column-major sociomatrix (entry (i, j) at
// i + n*j, the tie from i to j). A tie of value x > 0 has length 1/x; zero,
// negative and NaN values are no tie; +Inf has length 0.
//
// Every function checks its caller: n and E must not be negative, every
// tail, head and source must be a node number in 0..n-1, and a sociomatrix
// may hold at most INT_MAX ties (n <= 46340); otherwise it throws
// std::invalid_argument, naming the routine, before writing anything. With
// n = 0 nothing is written and the source is not read. Array lengths cannot
// be checked: every array must have the length stated.
#ifndef TARNWICK_PATHS_H
#define TARNWICK_PATHS_H

namespace tarnwick {

// Largest finite double: the distance left at nodes an edge-list search did
// not reach.
constexpr double edge_unreached_mark = 1.7976931348623157e308;

// How the betweenness routines decide that two routes are equally short.
//  - total: lengths within 1/L of each other (L the sum of all tie lengths
//    of the network, S for a sociomatrix). The tolerance shrinks as ties get
//    weaker and grows as they get stronger, so results change when every
//    weight is multiplied by a constant.
//  - relative: lengths a and b are equal when
//    |a - b| <= relative_length_tolerance * max(|a|, |b|), so that rounding
//    in sums of lengths is ignored and results do not change when every
//    weight is multiplied by a constant. Among routes of equal length, only
//    those over the fewest ties of length 0 (weight +Inf, or so strong that
//    the tie leaves the route's length unchanged in double precision) are
//    shortest, as they are for very strong finite ties when the strength
//    grows without bound; so no route goes round a circle of length 0, and
//    results depend on the network only, not on the node numbering.
// Distances themselves are the same under both rules (but for the tentative
// ones a search stopped at a target leaves at nodes it has not settled).
enum class path_tolerance : int { total = 0, relative = 1 };

constexpr double relative_length_tolerance = 1e-10;

// Closes the n-by-n distance matrix `dist` (entry (i, j) = length from i to
// j) under the triangle inequality by in-place relaxation passes, row by row,
// until a pass changes nothing or n passes have run. O(n^3) per pass.
void floyd_warshall(double* dist, int n);

// Distances from `source` over the edge list into `dist` (n entries, all
// written). A `target` that is a node stops the search once it is settled;
// any other value (-1, n, ...) runs to the end. Unreached nodes hold
// edge_unreached_mark. Equal distances settle the lower node number first.
// Binary heap: O((n + E) log n).
void dijkstra_single(const int* edges, const double* weights, double* dist, int n, int E,
                     int source, int target);

// Every source in turn: column s of the n-by-n `dist` holds the distances
// from s (entry (j, s) at j + n*s). O(n (n + E) log n), spread over
// `threads` threads (0: the setting of tarnwick/threads.h), each with
// O(n + E) scratch.
void dijkstra_all(const int* edges, const double* weights, double* dist, int n, int E,
                  int threads = 0);

// Distances from `source` over the sociomatrix. Unreached nodes hold S, the
// sum of 1/x over all positive entries. O(n^2 + n log n).
void dijkstra_single_socio(const double* socio, double* dist, int n, int source);

// For one source: `table` (E-by-n, entry (e, v) at e + E*v) holds how many
// shortest paths from the source to v use edge e, and `dist` the distances
// of dijkstra_single with the same target. Path lengths count as equal by
// the rule `tolerance` (within 1/L by default, L = total edge length). Nodes
// are processed by increasing distance (under the relative rule, equal
// distances by the number of zero-length ties on the way), equal distances
// highest node number first, up to and including the target. Self-loops
// never lie on a shortest path.
void betweenness_geodesic_single(const int* edges, const double* weights, double* table,
                                 double* dist, int n, int E, int source, int target,
                                 path_tolerance tolerance = path_tolerance::total);

// Over all ordered pairs (s, t), s != t, with pair divisor
// q = k*d(s, t) + (1 - k): `edge_betweenness` (E) receives the sum of the
// shares of shortest s-t paths through each edge divided by q, normalised
// by N = sum of 1/q; `node_betweenness` (n) the same sums over each node's
// out-edges, leaving out pairs that start or end at that node, not
// normalised. Backward dependency accumulation: O(n (n + E) log n) time
// over `threads` threads (0: the setting of tarnwick/threads.h), the same
// doubles on any count; O(n + E) memory per partial buffer, two buffers per
// thread (one on one thread).
void betweenness_geodesic_full(const int* edges, const double* weights,
                               double* edge_betweenness, double* node_betweenness, int n, int E,
                               int k, path_tolerance tolerance = path_tolerance::total,
                               int threads = 0);

// The sociomatrix form of betweenness_geodesic_single: `table` holds n slabs
// of n-by-n (n^3 entries, slab v at v*n^2), entry (i, j) of slab v the number
// of shortest paths from the source to v over the tie from i to j.
// Tolerance 1/S by default.
void betweenness_geodesic_single_socio(const double* socio, double* table, double* dist, int n,
                                       int source,
                                       path_tolerance tolerance = path_tolerance::total);

// The sociomatrix form of betweenness_geodesic_full: `tie_betweenness`
// (n-by-n) normalised by N = sum of q, `node_betweenness` (n) raw sums.
// O(n^3) time over `threads` threads, O(n^2) memory per partial buffer.
void betweenness_geodesic_full_socio(const double* socio, double* tie_betweenness,
                                     double* node_betweenness, int n, int k,
                                     path_tolerance tolerance = path_tolerance::total,
                                     int threads = 0);

}  // namespace tarnwick

#endif
