/*
 * Checks the sizes, node indices and switches the host passes by pointer, then hands the host's
 * arrays to the path kernels, which write straight into its output arrays. In the calls that take
 * a source list the sizes are read first, because the node count bounds every source and the list
 * length bounds the loop over them. The kernel runs last, so a failed check comes before it
 * touches an output. The last two calls compute no paths: one estimates a kernel's memory, the
 * other tells which way clustering would be computed.
 */
#include "host/calls_source_chunks.h"

#include <cmath>

#include "host/calls_paths.h"
#include "host/checks.h"
#include "paths/kernels.h"

namespace tarnwick {
namespace {

// Every element of the source list (argument `argument`) a node index.
void check_sources(const int* sources, int count, int argument, int n) {
  for (int i = 0; i < count; ++i) {
    const int s = sources[i];
    // NA gets its own message, apart from the range failure below. Messages count positions from 1
    // while the values count from 0, so a bad sources[0] is reported as source 1.
    if (s == na_integer)
      fail_input("source %d (argument %d) is NA", i + 1, argument);
    // With n = 5 the values 0 to 4 pass. With n = 0 no index passes, so only an empty list is
    // accepted.
    if (s < 0 || s >= n)
      fail_input("source %d (argument %d) is %d; it must be a node index in 0..%d (0-based, "
                 "n = %d)",
                 i + 1, argument, s, n - 1, n);
  }
}

}  // namespace

void call_betweenness_geodesic_sources(const int* edges, const double* weights,
                                       double* edge_sums, double* node_sums, double* normaliser,
                                       const int* n_arg, const int* E_arg, const int* k_arg,
                                       const int* sources, const int* count_arg,
                                       const int* tolerance) {
  // The bare numbers are positions in this call's own parameter list (n is 6th, E is 7th).
  // Reordering the parameters means renumbering them here and in the check_sources call.
  const edge_list_sizes z = read_edge_list(edges, n_arg, 6, E_arg, 7);
  const int k = read_switch(k_arg, 8);
  const int count = read_count(count_arg, "count", 10, 0);
  const path_tolerance rule = read_tolerance(tolerance, 11);
  check_sources(sources, count, 9, z.n);
  *normaliser = paths::betweenness_geodesic_sources(edges, weights, edge_sums, node_sums, z.n,
                                                    z.E, k, sources, count, rule);
}

void call_betweenness_geodesic_sources_socio(const double* socio, double* tie_sums,
                                             double* node_sums, double* normaliser,
                                             const int* n_arg, const int* k_arg,
                                             const int* sources, const int* count_arg,
                                             const int* tolerance) {
  const int n = read_count(n_arg, "n", 5, 0);
  // There is no tie list to check in the matrix form: n alone gives the extent of socio, so its
  // square is tested before the kernel runs.
  require_square_fits(n, "n", 5);
  const int k = read_switch(k_arg, 6);
  const int count = read_count(count_arg, "count", 8, 0);
  const path_tolerance rule = read_tolerance(tolerance, 9);
  check_sources(sources, count, 7, n);
  *normaliser = paths::betweenness_geodesic_sources_socio(socio, tie_sums, node_sums, n, k,
                                                          sources, count, rule);
}

void call_dijkstra_sources(const int* edges, const double* weights, double* dist,
                           const int* n_arg, const int* E_arg, const int* sources,
                           const int* count_arg) {
  const edge_list_sizes z = read_edge_list(edges, n_arg, 4, E_arg, 5);
  const int count = read_count(count_arg, "count", 7, 0);
  // Widened before multiplying: 50000 nodes by 50000 sources make 2500000000 cells, which would
  // overflow an int before the check could see it.
  require_product_fits(static_cast<long long>(z.n) * count, "distance rows (n*count)");
  check_sources(sources, count, 6, z.n);
  paths::dijkstra_sources(edges, weights, dist, z.n, z.E, sources, count);
}

void call_distance_block(const int* edges, const double* weights, const int* n_arg,
                         const int* E_arg, const int* sources, const int* count_arg,
                         const int* targets, const int* columns_arg, double* dist) {
  const edge_list_sizes z = read_edge_list(edges, n_arg, 3, E_arg, 4);
  const int count = read_count(count_arg, "count", 6, 0);
  const int columns = read_count(columns_arg, "columns", 8, 0);
  // The output is sized by the targets asked for, not by n as in call_dijkstra_sources, so a short
  // target list keeps the matrix small in a large network.
  require_product_fits(static_cast<long long>(count) * columns, "distance matrix (count*columns)");
  check_sources(sources, count, 5, z.n);
  // The same test as check_sources, kept separate for its wording about targets. It must precede
  // the kernel, which takes the indices as given here.
  for (int j = 0; j < columns; ++j) {
    const int t = targets[j];
    if (t == na_integer) fail_input("target %d (argument 7) is NA", j + 1);
    if (t < 0 || t >= z.n)
      fail_input("target %d (argument 7) is %d; it must be a node index in 0..%d (0-based, "
                 "n = %d)",
                 j + 1, t, z.n - 1, z.n);
  }
  paths::distance_block(edges, weights, z.n, z.E, sources, count, targets, columns, dist);
}

void call_closeness_sums(const int* edges, const double* weights, const int* n_arg,
                         const int* E_arg, const int* mode, const int* normalized,
                         const int* sources, const int* count_arg, double* closeness,
                         double* harmonic) {
  const edge_list_sizes z = read_edge_list(edges, n_arg, 3, E_arg, 4);
  // The value is cast straight to closeness_mode below, so anything outside 0 to 2 has to stop
  // here.
  if (*mode < 0 || *mode > 2)
    fail_input("mode (argument 5) is %d; it must be 0 (out), 1 (in) or 2 (all)", *mode);
  if (*normalized != 0 && *normalized != 1)
    fail_input("normalized (argument 6) is %d; it must be 0 or 1", *normalized);
  const int count = read_count(count_arg, "count", 8, 0);
  check_sources(sources, count, 7, z.n);
  // Only mode 2 takes each tie both ways. The limit keeps 4 * E within an int: E = 536870911 gives
  // 2147483644 and passes, one more tie fails.
  if (*mode == 2 && z.E > INT_MAX / 4)
    fail_input("E (argument 4) is %d; taken both ways the ties must number at most %d", z.E,
               INT_MAX / 4);
  paths::closeness_sums(edges, weights, z.n, z.E, static_cast<paths::closeness_mode>(*mode),
                        *normalized == 1, sources, count, closeness, harmonic);
}

// Sizes arrive as doubles and no edge list is read, so an estimate can be asked for sizes beyond
// the int range.
void call_paths_memory(const int* kernel, const double* n, const double* E, const double* rows,
                       const double* columns, const int* dense, double* bytes) {
  if (*kernel < 0 || *kernel > 6)
    fail_input("kernel (argument 1) is %d; it must be 0 to 6", *kernel);
  const double sizes[] = {*n, *E, *rows, *columns};
  const char* names[] = {"n", "E", "rows", "columns"};
  // The negated comparison also catches NaN, for which every comparison is false; isfinite then
  // stops +Inf. Index i belongs to argument i + 2, since kernel is argument 1.
  for (int i = 0; i < 4; ++i)
    if (!(sizes[i] >= 0) || !std::isfinite(sizes[i]))
      fail_input("%s (argument %d) is %g; it must be a count, at least 0", names[i], i + 2,
                 sizes[i]);
  bytes[0] = paths::path_peak_bytes(static_cast<paths::path_kernel>(*kernel), *n, *E, *rows,
                                    *columns, *dense != 0, 0, &bytes[1]);
}

void call_clustering_dense(const int* edges, const double* weights, const int* n_arg,
                           const int* E_arg, int* dense) {
  // The kernel's answer is turned round: true, meaning it works over the ties, becomes dense = 0.
  // It takes the edges and weights as well as the sizes, so the list is checked first.
  const edge_list_sizes z = read_edge_list(edges, n_arg, 3, E_arg, 4);
  *dense = paths::clustering_over_ties(edges, weights, z.n, z.E) ? 0 : 1;
}

}  // namespace tarnwick
