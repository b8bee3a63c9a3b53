// Calls that run the path kernels over a list of sources, so that the R
// side can split an all-sources computation into chunks of sources and sum
// them: betweenness sums (not normalised) with the normaliser the sources
// add, and distance rows. Checked as the other path calls are (sizes, every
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

void call_dijkstra_sources(const int* edges, const double* weights, double* dist, const int* n,
                           const int* E, const int* sources, const int* count);

}  // namespace tarnwick

#endif
