/*
 * Checks the host's arguments for the recourse betweenness kernels and runs them directly on the
 * host's vectors. Three internal helpers hold the work for one pair, one source and the full
 * computation. Each has two callers: the plain call fixes the total rule and the unreached mark,
 * and the _tol call reads the rule from its last argument and uses infinity where there is no
 * detour. The call for sums goes to its own kernel but follows the same order of checks.
 */
#include "host/calls_recourse.h"

#include "host/calls_paths.h"
#include "host/checks.h"
#include "paths/kernels.h"

namespace tarnwick {

namespace {

// Every recourse call holds an E-by-n table (the edge-path table, or the
// recourse table itself): its size is checked before the edge list is read,
// since with an E*n beyond any vector the edge list passed may be shorter
// than 2E.
edge_list_sizes read_recourse_sizes(const int* edges, const int* n_arg, int n_argument,
                                    const int* E_arg, int E_argument, const char* table) {
  // Reads the two counts alone and leaves edges untouched, so the table size can still stop the
  // call before the first end is read.
  const edge_list_sizes z = read_edge_sizes(n_arg, n_argument, E_arg, E_argument);
  // The product is taken in 64 bits: E = 100000 and n = 50000 give 5e9 entries, which an int
  // cannot hold. The table name only serves the error message.
  require_product_fits(static_cast<long long>(z.E) * z.n, table);
  check_edge_nodes(edges, z);
  return z;
}

// Serves both single-pair calls, whose arguments share the same numbers up to the penalty; the
// tolerance, which only one of them has, is read by that caller.
void recourse_single_sd(const int* edges, double* weights, double* recourse, double* dist,
                        const int* n_arg, const int* E_arg, const int* source_arg,
                        const int* target_arg, const double* penalty, path_tolerance rule,
                        no_detour_value no_detour) {
  const edge_list_sizes z =
      read_recourse_sizes(edges, n_arg, 5, E_arg, 6, "edge-path table (E*n)");
  // Must stand before the node checks, because with n = 0 no source or target could be valid and
  // an empty network would end in an error.
  if (z.n == 0) return;  // no node, nothing to write
  const int source = read_node(source_arg, "source", 7, z.n);
  const int target = read_node(target_arg, "target", 8, z.n);
  paths::recourse_single_sd(edges, weights, recourse, dist, z.n, z.E, source, target, *penalty,
                            paths::default_recourse_poll(), rule, no_detour);
}

// Works like the single-pair helper without a target. The E*n size that is checked here is that of
// the caller's own output table.
void recourse_one_source(const int* edges, double* weights, double* table, double* dist,
                         const int* n_arg, const int* E_arg, const int* source_arg,
                         const double* penalty, path_tolerance rule, no_detour_value no_detour) {
  const edge_list_sizes z =
      read_recourse_sizes(edges, n_arg, 5, E_arg, 6, "recourse table (E*n)");
  // An empty network returns before the source is checked, leaving table and dist as they were.
  if (z.n == 0) return;
  const int source = read_node(source_arg, "source", 7, z.n);
  paths::recourse_one_source(edges, weights, table, dist, z.n, z.E, source, *penalty,
                             paths::default_recourse_poll(), rule, no_detour);
}

// There is no dist vector in this form, so n and E are arguments 4 and 5 rather than 5 and 6. It
// also has no early return: an empty network still has its switch read and goes on to the kernel.
void recourse_full(const int* edges, double* weights, double* recourse, const int* n_arg,
                   const int* E_arg, const int* k_arg, const double* penalty,
                   path_tolerance rule, no_detour_value no_detour) {
  const edge_list_sizes z =
      read_recourse_sizes(edges, n_arg, 4, E_arg, 5, "edge-path table (E*n)");
  const int k = read_switch(k_arg, 6);
  paths::recourse_full(edges, weights, recourse, z.n, z.E, k, *penalty,
                       paths::default_recourse_poll(), rule, no_detour);
}

}  // namespace

void call_recourse_betweenness_single_sd(const int* edges, double* weights, double* recourse,
                                         double* dist, const int* n_arg, const int* E_arg,
                                         const int* source_arg, const int* target_arg,
                                         const double* penalty) {
  // Both rules are constants here, so this call and its _tol twin can differ in result even when
  // the twin is given the total rule: pairs without a detour are marked in another way.
  recourse_single_sd(edges, weights, recourse, dist, n_arg, E_arg, source_arg, target_arg,
                     penalty, path_tolerance::total, no_detour_value::unreached_mark);
}

void call_recourse_betweenness_one_source(const int* edges, double* weights, double* table,
                                          double* dist, const int* n_arg, const int* E_arg,
                                          const int* source_arg, const double* penalty) {
  recourse_one_source(edges, weights, table, dist, n_arg, E_arg, source_arg, penalty,
                      path_tolerance::total, no_detour_value::unreached_mark);
}

void call_recourse_betweenness_full(const int* edges, double* weights, double* recourse,
                                    const int* n_arg, const int* E_arg, const int* k_arg,
                                    const double* penalty) {
  recourse_full(edges, weights, recourse, n_arg, E_arg, k_arg, penalty, path_tolerance::total,
                no_detour_value::unreached_mark);
}

void call_recourse_betweenness_single_sd_tol(const int* edges, double* weights, double* recourse,
                                             double* dist, const int* n_arg, const int* E_arg,
                                             const int* source_arg, const int* target_arg,
                                             const double* penalty, const int* tolerance) {
  // The rule is read before anything else, so a bad value is reported even for an empty network or
  // when the sizes are wrong too.
  const path_tolerance rule = read_tolerance(tolerance, 10);
  recourse_single_sd(edges, weights, recourse, dist, n_arg, E_arg, source_arg, target_arg,
                     penalty, rule, no_detour_value::infinity);
}

void call_recourse_betweenness_one_source_tol(const int* edges, double* weights, double* table,
                                              double* dist, const int* n_arg, const int* E_arg,
                                              const int* source_arg, const double* penalty,
                                              const int* tolerance) {
  // The tolerance is argument 9, one lower than in the single-pair call, because there is no
  // target.
  const path_tolerance rule = read_tolerance(tolerance, 9);
  recourse_one_source(edges, weights, table, dist, n_arg, E_arg, source_arg, penalty, rule,
                      no_detour_value::infinity);
}

void call_recourse_betweenness_full_tol(const int* edges, double* weights, double* recourse,
                                        const int* n_arg, const int* E_arg, const int* k_arg,
                                        const double* penalty, const int* tolerance) {
  // Without dist and with one switch in place of source and target, the tolerance comes to stand
  // at argument 8.
  const path_tolerance rule = read_tolerance(tolerance, 8);
  recourse_full(edges, weights, recourse, n_arg, E_arg, k_arg, penalty, rule,
                no_detour_value::infinity);
}

// Like the full _tol call, but the kernel also returns a number, which goes to normaliser. That
// output stands fourth, so n, E, the switch and the tolerance each carry a number one higher than
// there.
void call_recourse_sums(const int* edges, double* weights, double* recourse, double* normaliser,
                        const int* n_arg, const int* E_arg, const int* k_arg,
                        const double* penalty, const int* tolerance) {
  const path_tolerance rule = read_tolerance(tolerance, 9);
  const edge_list_sizes z =
      read_recourse_sizes(edges, n_arg, 5, E_arg, 6, "edge-path table (E*n)");
  // Read after the sizes and ends, so a fault in the edge list is reported before one in the
  // switch.
  const int k = read_switch(k_arg, 7);
  *normaliser = paths::recourse_full_sums(edges, weights, recourse, z.n, z.E, k, *penalty,
                                          paths::default_recourse_poll(), rule,
                                          no_detour_value::infinity);
}

}  // namespace tarnwick
