// Calls that run the path kernels over a list of sources, so that the R
// side can split an all-sources computation into chunks of sources and sum
// them: betweenness sums (not normalised) with the normaliser the sources
// add, recourse sums with their normaliser, and distance rows. Checked as the other path calls are (sizes, every
// tail and head, every source, the rule), then run on the host's vectors.
#ifndef TARNWICK_CALLS_SOURCE_CHUNKS_H
#define TARNWICK_CALLS_SOURCE_CHUNKS_H

namespace tarnwick {

void call_betweenness_geodesic_sources(const int* edges, const double* weights,
                                       double* edge_sums, double* node_sums, double* normaliser,
                                       const int* n, const int* E, const int* k,
                                       const int* sources, const int* count,
                                       const int* tolerance);

void call_betweenness_geodesic_sources_socio(const double* socio, double* tie_sums,
                                             double* node_sums, double* normaliser,
                                             const int* n, const int* k, const int* sources,
                                             const int* count, const int* tolerance);

// Recourse values of the pairs from each source, each destination's divided
// by the pair's weight q = k * d + (1 - k) and added in destination order
// as the all-pairs routine adds them, not normalised; `weights` are
// restored on return.
void call_recourse_betweenness_sources(const int* edges, double* weights, double* sums,
                                       double* normaliser, const int* n, const int* E,
                                       const int* k, const double* penalty, const int* sources,
                                       const int* count, const int* tolerance);

void call_dijkstra_sources(const int* edges, const double* weights, double* dist, const int* n,
                           const int* E, const int* sources, const int* count);

}  // namespace tarnwick

#endif
