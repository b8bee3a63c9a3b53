// Recourse betweenness of one pair and of one source: the extra length a
// traveller pays who meets a penalised edge on a shortest path and re-plans
// from its near endpoint, weighted by the edge's share of the shortest
// paths.
//
// For the source, the geodesic table gives the edges on shortest paths (its
// non-zero rows); each such edge is penalised in turn and one search runs
// from its near endpoint. That search serves every destination whose
// shortest paths use the edge and stops once the last of them is settled:
// the near endpoint depends on the source and the edge only, and a settled
// distance is final, so d'(t) is the same double a search stopping at t
// would give. (The all-pairs sums, recourse_full.cpp, share each search
// between sources as well.)
#include <algorithm>
#include <vector>

#include "core/console.h"
#include "paths/kernels.h"
#include "paths/recourse_call.h"

namespace tarnwick {
namespace paths {

recourse_poll default_recourse_poll() { return {[] { poll_interrupt(); }, 256}; }

void recourse_single_sd(const int* edges, double* weights, double* recourse, double* dist, int n,
                        int E, int source, int target, double penalty, const recourse_poll& poll,
                        path_tolerance tolerance, no_detour_value no_detour) {
  if (n <= 0) return;
  std::fill(recourse, recourse + E, 0.0);
  recourse_call c(edges, weights, n, E, penalty, poll, tolerance, no_detour);
  c.table.resize(static_cast<std::size_t>(E) * n);
  geodesic_table(c.g, source, target, c.table.data(), dist, c.search, c.counts);
  if (E == 0) return;
  const double sigma = c.path_total(target, c.table.data() + c.g.ties * target);
  // Only rows some processed column holds can be non-zero.
  for (int r = 0; r < c.counts.rows_end[target]; ++r) {
    const int l = c.counts.rows[r];
    const double x = c.T(l, target);
    if (x == 0) continue;
    const int u = c.near_end(l, dist);
    c.recourse_search(l, u, stop_at{target}, c.detour.data());
    recourse[l] = c.value(u, target, dist, c.detour[target], x / sigma);
  }
}

void recourse_one_source(const int* edges, double* weights, double* table, double* dist, int n,
                         int E, int source, double penalty, const recourse_poll& poll,
                         path_tolerance tolerance, no_detour_value no_detour) {
  if (n <= 0) return;
  const std::size_t EE = static_cast<std::size_t>(E);
  std::fill(table, table + EE * n, 0.0);
  recourse_call c(edges, weights, n, E, penalty, poll, tolerance, no_detour);
  c.table.resize(EE * n);
  geodesic_table(c.g, source, n, c.table.data(), dist, c.search, c.counts);
  std::vector<double> sigma(n);
  for (int t = 0; t < n; ++t) sigma[t] = c.path_total(t, c.table.data() + EE * t);
  for (int l : c.counts.rows) {
    const int u = c.near_end(l, dist);
    if (!c.recourse_search_all(l, u, source)) continue;
    for (int t = 0; t < n; ++t) {
      const double x = c.T(l, t);
      if (t != source && x != 0)
        table[l + EE * t] = c.value(u, t, dist, c.detour[t], x / sigma[t]);
    }
  }
}

}  // namespace paths
}  // namespace tarnwick
