// The functions of tarnwick/recourse.h: their callers' sizes and node
// numbers checked, then the kernels run with the interrupt poll.
#include "paths/edge_checks.h"
#include "paths/kernels.h"
#include "tarnwick/recourse.h"

namespace tarnwick {

// weights is not const, unlike in the shortest path functions, so the kernel gets the caller's own
// array in writable form.
void recourse_betweenness_single_sd(const int* edges, double* weights, double* recourse,
                                    double* dist, int n, int E, int source, int target,
                                    double penalty, path_tolerance tolerance,
                                    no_detour_value no_detour) {
  // One string names the routine for all three checks, so they can't disagree about which function
  // was called.
  const char* routine = "recourse_betweenness_single_sd";
  paths::require_edge_list(routine, edges, n, E);
  if (n == 0) return;
  require_node(routine, "source", source, n);
  // Both ends must be nodes here. The source is checked first, so when both are out of range it is
  // the source that is reported.
  require_node(routine, "target", target, n);
  paths::recourse_single_sd(edges, weights, recourse, dist, n, E, source, target, penalty,
                            paths::default_recourse_poll(), tolerance, no_detour);
}

// There is no target to check: the source alone is tested, and only once n is known not to be 0.
void recourse_betweenness_one_source(const int* edges, double* weights, double* table,
                                     double* dist, int n, int E, int source, double penalty,
                                     path_tolerance tolerance, no_detour_value no_detour) {
  const char* routine = "recourse_betweenness_one_source";
  paths::require_edge_list(routine, edges, n, E);
  if (n == 0) return;
  require_node(routine, "source", source, n);
  paths::recourse_one_source(edges, weights, table, dist, n, E, source, penalty,
                             paths::default_recourse_poll(), tolerance, no_detour);
}

// The argument order changes on the way down: the poll goes in after penalty and ahead of
// tolerance. k and threads are passed on as given, and n = 0 reaches the kernel.
void recourse_betweenness_full(const int* edges, double* weights, double* recourse, int n, int E,
                               int k, double penalty, path_tolerance tolerance,
                               no_detour_value no_detour, int threads) {
  paths::require_edge_list("recourse_betweenness_full", edges, n, E);
  paths::recourse_full(edges, weights, recourse, n, E, k, penalty, paths::default_recourse_poll(),
                       tolerance, no_detour, threads);
}

}  // namespace tarnwick
