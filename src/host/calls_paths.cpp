/*
 * Guards the shortest-path and betweenness kernels, which work straight on the host's arrays and
 * do no checks of their own. Each call reads its sizes, rejects tables that are too large and bad
 * node numbers, and then hands over the raw pointers. The betweenness calls share four local
 * helpers that take the tolerance rule as a parameter: the plain entries fix it to the total rule,
 * and the _tol entries read it from their last argument before anything else.
 */
#include "host/calls_paths.h"

#include "host/checks.h"
#include "paths/kernels.h"

namespace tarnwick {

// Works in place: dist is both the input and the result, so the caller's original values are gone
// afterwards. n = 0 is accepted and passed on to the kernel.
void call_floyd_warshall(double* dist, const int* n_arg) {
  const int n = read_count(n_arg, "n", 2, 0);
  require_square_fits(n, "n", 2);
  paths::floyd_warshall(dist, n);
}

void call_dijkstra_single(const int* edges, const double* weights, double* dist, const int* n_arg,
                          const int* E_arg, const int* source_arg, const int* target) {
  // The numbers 4 and 5 are the positions of n and E in this call's argument list, used in error
  // messages; they differ between entry points and must follow the signature.
  const edge_list_sizes z = read_edge_list(edges, n_arg, 4, E_arg, 5);
  // This has to come before the source is read: with no nodes, no source number could be valid,
  // and an empty network would be reported as an error.
  if (z.n == 0) return;  // no node, nothing to write
  const int source = read_node(source_arg, "source", 6, z.n);
  paths::dijkstra_single(edges, weights, dist, z.n, z.E, source, *target);
}

void call_dijkstra_all(const int* edges, const double* weights, double* dist, const int* n_arg,
                       const int* E_arg) {
  // Sizes and edge nodes are read in separate steps here so that the test on n by n comes before
  // the walk over the whole edge list.
  const edge_list_sizes z = read_edge_sizes(n_arg, 4, E_arg, 5);
  require_square_fits(z.n, "n", 4);
  check_edge_nodes(edges, z);
  paths::dijkstra_all(edges, weights, dist, z.n, z.E);
}

void call_dijkstra_single_socio(const double* socio, double* dist, const int* n_arg,
                                const int* source_arg) {
  const int n = read_count(n_arg, "n", 3, 0);
  require_square_fits(n, "n", 3);
  // As in the edge-list version, an empty network ends here because it has no valid source.
  if (n == 0) return;
  const int source = read_node(source_arg, "source", 4, n);
  paths::dijkstra_single_socio(socio, dist, n, source);
}

namespace {

// Shared by the plain and the _tol call for one source. The positions 5, 6 and 7 suit both,
// because the tolerance is added at the end of the argument list and shifts nothing.
void geodesic_single(const int* edges, const double* weights, double* table, double* dist,
                     const int* n_arg, const int* E_arg, const int* source_arg, const int* target,
                     path_tolerance rule) {
  const edge_list_sizes z = read_edge_sizes(n_arg, 5, E_arg, 6);
  // The cast comes before the multiplication, so the product is formed in 64 bits: E = 50000 and n
  // = 50000 give 2500000000, which a 32-bit int cannot hold.
  require_product_fits(static_cast<long long>(z.E) * z.n, "edge-path table (E*n)");
  check_edge_nodes(edges, z);
  // The edges have already been checked at this point, so a call with n = 0 is still subject to
  // that check before it returns without writing.
  if (z.n == 0) return;
  const int source = read_node(source_arg, "source", 7, z.n);
  paths::betweenness_geodesic_single(edges, weights, table, dist, z.n, z.E, source, *target,
                                     rule);
}

// Covers all sources at once, so there is no source to validate and no early return: n = 0 goes
// through to the kernel. Its outputs are one betweenness per edge and per node, without the E*n
// table of the single-source form.
void geodesic_full(const int* edges, const double* weights, double* edge_betweenness,
                   double* node_betweenness, const int* n_arg, const int* E_arg, const int* k_arg,
                   path_tolerance rule) {
  const edge_list_sizes z = read_edge_list(edges, n_arg, 5, E_arg, 6);
  const int k = read_switch(k_arg, 7);
  paths::betweenness_geodesic_full(edges, weights, edge_betweenness, node_betweenness, z.n, z.E,
                                   k, rule);
}

void geodesic_single_socio(const double* socio, double* table, double* dist, const int* n_arg,
                           const int* source_arg, path_tolerance rule) {
  const int n = read_count(n_arg, "n", 4, 0);
  // The table has a cell for each tie and node, so it outgrows the matrix quickly: n = 1290 gives
  // 2146689000 cells, still within a 32-bit int, while n = 1291 gives 2151685171, which is not.
  require_product_fits(static_cast<long long>(n) * n * n, "tie-path table (n^3)");
  if (n == 0) return;
  const int source = read_node(source_arg, "source", 5, n);
  paths::betweenness_geodesic_single_socio(socio, table, dist, n, source, rule);
}

void geodesic_full_socio(const double* socio, double* tie_betweenness, double* node_betweenness,
                         const int* n_arg, const int* k_arg, path_tolerance rule) {
  const int n = read_count(n_arg, "n", 4, 0);
  // A test on n squared is enough here, since this form returns totals per tie and per node and
  // takes no n^3 table from the host.
  require_square_fits(n, "n", 4);
  const int k = read_switch(k_arg, 5);
  paths::betweenness_geodesic_full_socio(socio, tie_betweenness, node_betweenness, n, k, rule);
}

}  // namespace

// Has no return after the last message because fail_input throws. Values are compared exactly, so
// 2 or -1 is refused and not treated as a nonzero switch.
path_tolerance read_tolerance(const int* value, int argument) {
  if (*value == 0) return path_tolerance::total;
  if (*value == 1) return path_tolerance::relative;
  // NA gets its own message because R stores an integer NA as the smallest int, which %d would
  // show as -2147483648.
  if (*value == na_integer)
    fail_input("tolerance rule (argument %d) is NA; it must be 0 (total) or 1 (relative)",
               argument);
  fail_input("tolerance rule (argument %d) is %d; it must be 0 (total) or 1 (relative)", argument,
             *value);
}

// Keeps the argument list without a tolerance working by fixing the total rule, so it gives the
// same result as the _tol form called with 0.
void call_betweenness_geodesic_single(const int* edges, const double* weights, double* table,
                                      double* dist, const int* n_arg, const int* E_arg,
                                      const int* source_arg, const int* target) {
  geodesic_single(edges, weights, table, dist, n_arg, E_arg, source_arg, target,
                  path_tolerance::total);
}

void call_betweenness_geodesic_full(const int* edges, const double* weights,
                                    double* edge_betweenness, double* node_betweenness,
                                    const int* n_arg, const int* E_arg, const int* k_arg) {
  geodesic_full(edges, weights, edge_betweenness, node_betweenness, n_arg, E_arg, k_arg,
                path_tolerance::total);
}

void call_betweenness_geodesic_single_socio(const double* socio, double* table, double* dist,
                                            const int* n_arg, const int* source_arg) {
  geodesic_single_socio(socio, table, dist, n_arg, source_arg, path_tolerance::total);
}

void call_betweenness_geodesic_full_socio(const double* socio, double* tie_betweenness,
                                          double* node_betweenness, const int* n_arg,
                                          const int* k_arg) {
  geodesic_full_socio(socio, tie_betweenness, node_betweenness, n_arg, k_arg,
                      path_tolerance::total);
}

void call_betweenness_geodesic_single_tol(const int* edges, const double* weights, double* table,
                                          double* dist, const int* n_arg, const int* E_arg,
                                          const int* source_arg, const int* target,
                                          const int* tolerance) {
  // Read ahead of the sizes, so when both the rule and n are wrong the message is about the rule.
  // The 9 is its place after the eight arguments of the plain call.
  const path_tolerance rule = read_tolerance(tolerance, 9);
  geodesic_single(edges, weights, table, dist, n_arg, E_arg, source_arg, target, rule);
}

void call_betweenness_geodesic_full_tol(const int* edges, const double* weights,
                                        double* edge_betweenness, double* node_betweenness,
                                        const int* n_arg, const int* E_arg, const int* k_arg,
                                        const int* tolerance) {
  // The rule is argument 8 here, one place earlier than in the single-source form, because k
  // stands in for both source and target.
  const path_tolerance rule = read_tolerance(tolerance, 8);
  geodesic_full(edges, weights, edge_betweenness, node_betweenness, n_arg, E_arg, k_arg, rule);
}

void call_betweenness_geodesic_single_socio_tol(const double* socio, double* table, double* dist,
                                                const int* n_arg, const int* source_arg,
                                                const int* tolerance) {
  // The matrix form has a single size and no target, which puts the rule at argument 6.
  const path_tolerance rule = read_tolerance(tolerance, 6);
  geodesic_single_socio(socio, table, dist, n_arg, source_arg, rule);
}

void call_betweenness_geodesic_full_socio_tol(const double* socio, double* tie_betweenness,
                                              double* node_betweenness, const int* n_arg,
                                              const int* k_arg, const int* tolerance) {
  const path_tolerance rule = read_tolerance(tolerance, 6);
  geodesic_full_socio(socio, tie_betweenness, node_betweenness, n_arg, k_arg, rule);
}

}  // namespace tarnwick
