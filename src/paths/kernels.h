// The routines of tarnwick/{paths,recourse,structure}.h without their
// argument checks. The public functions check their callers and then run
// these; the checked calls of the host check in their own words and run
// these directly, and so does any loop that would otherwise repeat the
// checks. Arguments must be what the public header demands.
#ifndef TARNWICK_PATHS_KERNELS_H
#define TARNWICK_PATHS_KERNELS_H

#include <cmath>
#include <functional>

#include "tarnwick/paths.h"
#include "tarnwick/recourse.h"

namespace tarnwick {
namespace paths {

void floyd_warshall(double* dist, int n);

void dijkstra_single(const int* edges, const double* weights, double* dist, int n, int E,
                     int source, int target);
// The all-sources routines run on `threads` threads (0: the setting of
// tarnwick/threads.h); their results do not depend on the count.
void dijkstra_all(const int* edges, const double* weights, double* dist, int n, int E,
                  int threads = 0);
void dijkstra_single_socio(const double* socio, double* dist, int n, int source);

// The betweenness and recourse kernels compare path lengths by `tolerance`.
void betweenness_geodesic_single(const int* edges, const double* weights, double* table,
                                 double* dist, int n, int E, int source, int target,
                                 path_tolerance tolerance = path_tolerance::total);
void betweenness_geodesic_full(const int* edges, const double* weights,
                               double* edge_betweenness, double* node_betweenness, int n, int E,
                               int k, path_tolerance tolerance = path_tolerance::total,
                               int threads = 0);
void betweenness_geodesic_single_socio(const double* socio, double* table, double* dist, int n,
                                       int source,
                                       path_tolerance tolerance = path_tolerance::total);
void betweenness_geodesic_full_socio(const double* socio, double* tie_betweenness,
                                     double* node_betweenness, int n, int k,
                                     path_tolerance tolerance = path_tolerance::total,
                                     int threads = 0);

// The raw sums over a list of 0-based sources (tie or edge sums and node
// sums, nothing normalised); returns the normaliser those sources add (the
// full routines divide the tie sums by it summed over every source).
double betweenness_geodesic_sources(const int* edges, const double* weights, double* edge_sums,
                                    double* node_sums, int n, int E, int k, const int* sources,
                                    int count, path_tolerance tolerance, int threads = 0);
double betweenness_geodesic_sources_socio(const double* socio, double* tie_sums,
                                          double* node_sums, int n, int k, const int* sources,
                                          int count, path_tolerance tolerance, int threads = 0);

// Distances from each of a list of 0-based sources, column i of `dist`
// (n by count) from sources[i], as dijkstra_all gives them.
void dijkstra_sources(const int* edges, const double* weights, double* dist, int n, int E,
                      const int* sources, int count, int threads = 0);

// Distances from sources[0, count) (0-based) to every node (targets null)
// or to targets[0, columns): entry (i, j) of the count-by-columns matrix
// `out`, at i + count * j, is the distance from sources[i] to the j-th
// node, +Inf where it cannot be reached. The distances of dijkstra_all.
void distance_block(const int* edges, const double* weights, int n, int E, const int* sources,
                    int count, const int* targets, int columns, double* out, int threads = 0);

// Which ties a closeness search follows: as given (distances from the
// node), reversed (distances towards it), or both ways.
enum class closeness_mode : int { out = 0, in = 1, all = 2 };

// Per node v: closeness, 1 / (sum of the distances to the nodes v reaches),
// times their number when normalized, NaN when v reaches none; harmonic
// closeness, the sum of 1 / distance over the others (unreached add 0),
// over n - 1 when normalized. One complete search per node, summed as it
// ends: O(n + E) memory per thread, no distance matrix. For the nodes
// sources[0, count) (null: 0..count-1), entry i of each output for the
// i-th.
void closeness_sums(const int* edges, const double* weights, int n, int E, closeness_mode mode,
                    bool normalized, const int* sources, int count, double* closeness,
                    double* harmonic, int threads = 0);

// Whether short_length_statistics sums over the ties (true) or falls back
// to the dense sums over an n x n tie matrix.
bool clustering_over_ties(const int* edges, const double* weights, int n, int edge_count);

// Peak bytes of a path kernel's call for n nodes and E ties (the tie ids
// the kernel walks: edges as listed to it, or n*n for a sociomatrix),
// `rows` sources and `columns` wanted nodes (distances), on `threads`
// threads (0: the setting), counting the host's input and output vectors
// twice (its own and the call's copy). `scratch` receives the part that is
// the threads' partial buffers. `dense` says the kernel works on an n x n
// matrix (a sociomatrix, or clustering ratios that fall back to the dense
// sums); for recourse, rows = 1 with columns = 1 is one pair, rows = 1 one
// source, anything else all pairs.
enum class path_kernel : int {
  distances = 0,
  closeness = 1,
  betweenness = 2,
  clustering = 3,
  recourse = 4,
  components = 5,
  transitivity = 6
};
double path_peak_bytes(path_kernel kernel, double n, double E, double rows, double columns,
                       bool dense, int threads, double* scratch);

// The recourse routines take their interrupt poll explicitly, so that a
// test can stop a call in the middle of its searches: `poll` runs after
// every `poll_every` recourse searches (in the single-pair and one-source
// routines while the searched edge is still penalised); whatever it throws
// leaves the call with the weight vector restored. default_recourse_poll() polls for an interrupt every 256.
struct recourse_poll {
  std::function<void()> poll;
  int poll_every = 256;
};
recourse_poll default_recourse_poll();

// `no_detour` chooses what a value is where the detour search cannot reach
// the destination (see tarnwick/recourse.h).
void recourse_single_sd(const int* edges, double* weights, double* recourse, double* dist, int n,
                        int E, int source, int target, double penalty, const recourse_poll& poll,
                        path_tolerance tolerance = path_tolerance::total,
                        no_detour_value no_detour = no_detour_value::unreached_mark);
void recourse_one_source(const int* edges, double* weights, double* table, double* dist, int n,
                         int E, int source, double penalty, const recourse_poll& poll,
                         path_tolerance tolerance = path_tolerance::total,
                         no_detour_value no_detour = no_detour_value::unreached_mark);
// The all-pairs sums run on `threads` threads (0: the setting), each
// search on a copy of the network: the caller's weights are never changed,
// and the poll runs on the calling thread between searches.
void recourse_full(const int* edges, double* weights, double* recourse, int n, int E, int k,
                   double penalty, const recourse_poll& poll,
                   path_tolerance tolerance = path_tolerance::total,
                   no_detour_value no_detour = no_detour_value::unreached_mark,
                   int threads = 0);
// The same sums before the division: raw per edge, and the normaliser N
// returned (recourse_full divides by it).
double recourse_full_sums(const int* edges, double* weights, double* recourse, int n, int E,
                          int k, double penalty, const recourse_poll& poll,
                          path_tolerance tolerance, no_detour_value no_detour, int threads = 0);

void network_components_edges(const int* edges, int* labels, int n, int edge_count);
void network_components_socio(const double* socio, int n, int* labels);
void clustering_statistics_socio(const double* ties, int n, double* in_clustering,
                                 double* cycle_clustering, int threads = 0);
// Returns false, leaving the ratios alone (the strengths are filled), when
// the dense sums would be needed and their peak bytes exceed `dense_limit`.
bool short_length_statistics(const int* edges, const double* weights, int n, int edge_count,
                             double* in_strength, double* out_strength, double* in_clustering,
                             double* cycle_clustering, int threads = 0,
                             double dense_limit = HUGE_VAL);
// Per node, the local clustering coefficient (barrat: Barrat's weighted
// one) of the simple undirected network of the edges: loops dropped, a pair
// tied more than once taken once with the weight of its first-listed edge;
// NaN for a node of fewer than two neighbours. Weights must be positive.
void local_transitivity(const int* edges, const double* weights, int n, int edge_count,
                        bool barrat, double* values, int threads = 0);
// The global clustering coefficient of the same simple undirected
// network: three times its triangles over its connected triples (pairs of
// ties sharing a node), NaN without a triple.
double global_transitivity(const int* edges, const double* weights, int n, int edge_count,
                           int threads = 0);
int sym_test(const int* edges, const double* weights, int edge_count);
void pair_sequence_straight(int n, int* pairs);

}  // namespace paths
}  // namespace tarnwick

#endif
