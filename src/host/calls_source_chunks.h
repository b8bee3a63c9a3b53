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

// Distances from each of sources[0, count) to each of targets[0, columns)
// (0-based), written as the count-by-columns matrix `dist` (column-major),
// +Inf where unreached.
void call_distance_block(const int* edges, const double* weights, const int* n, const int* E,
                         const int* sources, const int* count, const int* targets,
                         const int* columns, double* dist);

// Closeness and harmonic closeness of the nodes sources[0, count) (mode 0
// out, 1 in, 2 all; normalized 0 or 1).
void call_closeness_sums(const int* edges, const double* weights, const int* n, const int* E,
                         const int* mode, const int* normalized, const int* sources,
                         const int* count, double* closeness, double* harmonic);

// The peak bytes of a path kernel (0 distances, 1 closeness, 2
// betweenness, 3 clustering ratios, 4 recourse) for n nodes, E ties, rows
// and columns, whether it works on an n x n matrix (dense 0 or 1), on the
// threads in force: bytes[0] the whole, bytes[1] the threads' share.
void call_paths_memory(const int* kernel, const double* n, const double* E, const double* rows,
                       const double* columns, const int* dense, double* bytes);

// 1 when the clustering ratios of the edge list fall back to the dense
// sums over an n x n tie matrix, else 0.
void call_clustering_dense(const int* edges, const double* weights, const int* n, const int* E,
                           int* dense);

}  // namespace tarnwick

#endif
