/*
 * Turns the host's tie list into a signed graph and runs one of four analyses on it: triangle
 * counts, walk balance, an eigenvalue of conflict, or a search for the factions that break the
 * fewest ties. The calls share one order of steps. Flags, counts and limits are checked, some of
 * them against the built graph; then signal_conflict writes the conflict and ends the call if a
 * pair's ties disagree; only then does the analysis run and fill the outputs. Where strengths are
 * to be ignored, drop_strengths changes the graph after the conflict test and before the analysis.
 */
#include "host/calls_signed.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "host/checks.h"
#include "signed/algebraic_conflict.h"
#include "signed/frustration.h"
#include "signed/signed_graph.h"
#include "signed/triangle_census.h"
#include "signed/walk_balance.h"

namespace tarnwick {
namespace {

// Checks the tie list (arguments 1-6) and builds the graph. Nothing is
// written: a call writes the conflict (signal_conflict) once every check
// has passed, so that a refused call leaves every output as it was.
balance::built_graph read_signed(const int* edges, const double* weight, const double* sign,
                                 const int* n_arg, const int* E_arg, const int* upper) {
  const edge_list_sizes z = read_edge_list(edges, n_arg, 4, E_arg, 5);
  for (int k = 0; k < z.E; ++k) {
    // NaN fails both tests and so passes here, as a row that is no tie.
    if (weight[k] < 0 || std::isinf(weight[k]))
      fail_input("weight (argument 2) of row %d is %g; tie strengths must be finite and not "
                 "negative", k + 1, weight[k]);
    // The sign matters only where there is a tie: a row of weight 0 may carry any sign, while a
    // positive weight with a NaN sign is refused.
    if (weight[k] > 0 && sign[k] != 1 && sign[k] != -1)
      fail_input("sign (argument 3) of row %d is %g; it must be 1 or -1", k + 1, sign[k]);
  }
  if (*upper != 0 && *upper != 1) fail_input("upper (argument 6) is %d; it must be 0 or 1", *upper);
  return balance::build_signed_graph(z.n, static_cast<std::size_t>(z.E), edges, edges + z.E,
                                     weight, sign, *upper == 1);
}

// Writes the conflict; true when the pair's ties disagree in sign.
bool signal_conflict(const balance::built_graph& b, int* conflict) {
  // Without a conflict conflict_a is negative, which is what the return value tests.
  conflict[0] = b.conflict_a;
  conflict[1] = b.conflict_b;
  return b.conflict_a >= 0;
}

int read_flag(const int* v, const char* name, int argument) {
  if (*v != 0 && *v != 1) fail_input("%s (argument %d) is %d; it must be 0 or 1", name, argument, *v);
  return *v;
}

// Needs the built graph, because the capacity is compared with the ties left after rows of one
// pair are merged. Ten rows naming seven pairs need a capacity of 7, not 10. Zero means that no
// table is wanted and passes for any network.
int read_capacity(const int* v, int argument, const balance::signed_graph& g) {
  const int c = read_count(v, "tie_capacity", argument, 0);
  if (c > 0 && static_cast<std::size_t>(c) < g.ties())
    fail_input("tie_capacity (argument %d) is %d; the network has %zu ties", argument, c,
               g.ties());
  return c;
}

// Writes g.ties() entries to each array without a bound of its own; callers must have passed
// read_capacity with a capacity above 0.
void write_ties(const balance::signed_graph& g, int* count, int* lo, int* hi, double* strength,
                double* sign) {
  *count = static_cast<int>(g.ties());
  for (std::size_t t = 0; t < g.ties(); ++t) {
    lo[t] = g.lo[t];
    hi[t] = g.hi[t];
    strength[t] = g.strength[t];
    sign[t] = g.sign[t];
  }
}

// A negative seed is valid and wraps modulo 2^32: -1 becomes 4294967295.
std::uint32_t seed_of(const int* seed) { return static_cast<std::uint32_t>(*seed); }

// The eigenproblems square the strengths: beyond 1e100 they would overflow.
void require_eigen_scale(const balance::signed_graph& g) {
  // Looks at merged ties, not rows: two rows of 6e99 for one pair pass read_signed but fail here
  // at 1.2e100.
  for (std::size_t t = 0; t < g.ties(); ++t)
    if (g.strength[t] > 1e100)
      fail_input("weight (argument 2): a tie's strength is %g; the eigenproblems need "
                 "strengths up to 1e100 (rescale them)", g.strength[t]);
}

}  // namespace

void call_signed_triangles(const int* edges, const double* weight, const double* sign,
                           const int* n, const int* E, const int* upper, const int* tie_capacity,
                           double* totals, double* node_counts, int* tie_count, int* tie_lo,
                           int* tie_hi, double* tie_strength, double* tie_sign, int* tie_counts,
                           int* conflict) {
  balance::built_graph b = read_signed(edges, weight, sign, n, E, upper);
  const balance::signed_graph& g = b.graph;
  const int cap = read_capacity(tie_capacity, 7, g);
  if (signal_conflict(b, conflict)) return;
  // With capacity 0 the per-tie counts are not asked for, and the tie table, tie_count included,
  // stays unwritten.
  const balance::census_totals c = balance::count_signed_triangles(
      g, node_counts, cap ? tie_counts : nullptr, static_cast<std::size_t>(cap), 0);
  for (int k = 0; k < 4; ++k) totals[k] = c.count[static_cast<std::size_t>(k)];
  totals[4] = c.balanced_strength;
  totals[5] = c.total_strength;
  if (cap) write_ties(g, tie_count, tie_lo, tie_hi, tie_strength, tie_sign);
}

void call_walk_balance(const int* edges, const double* weight, const double* sign, const int* n,
                       const int* E, const int* upper, const int* weighted, const int* exact,
                       const int* probes, const int* steps, const int* deflate, const int* seed,
                       double* result, int* conflict) {
  const int w = read_flag(weighted, "weighted", 7), x = read_flag(exact, "exact", 8);
  const int p = read_count(probes, "probes", 9, 2), s = read_count(steps, "steps", 10, 1);
  const int d = read_count(deflate, "deflate", 11, 1);
  balance::built_graph b = read_signed(edges, weight, sign, n, E, upper);
  balance::signed_graph& g = b.graph;
  // Computed in double, as n * n would overflow an int from n = 46341. At 24 bytes per matrix
  // position the limit falls between n = 12909, which passes, and n = 12910. It applies only when
  // the exact ratio is requested.
  if (x && static_cast<double>(g.n) * g.n * 8 * 3 > 4e9)
    fail_input("n (argument 4) is %d; the exact ratio holds three n x n matrices, more than "
               "4 GB: use the estimate", g.n);
  // Skipped for unweighted calls, whose strengths are dropped before the eigenproblem. It can
  // throw, so it has to precede signal_conflict, which writes output.
  if (w) require_eigen_scale(g);
  if (signal_conflict(b, conflict)) return;
  if (!w) balance::drop_strengths(g);
  // Below 50 nodes the estimate has too few eigenvalues to deflate: exact.
  const balance::walk_ratio r =
      x || g.n < 50 ? balance::walk_balance_exact(g)
        : balance::walk_balance_estimate(g, p, s, d, seed_of(seed), 0);
  result[0] = r.ratio;
  result[1] = r.error;
  result[2] = r.converged ? 1 : 0;
}

void call_algebraic_conflict(const int* edges, const double* weight, const double* sign,
                             const int* n, const int* E, const int* upper, const int* weighted,
                             const int* dense, double* result, double* vector, int* conflict) {
  const int w = read_flag(weighted, "weighted", 7), d = read_flag(dense, "dense", 8);
  balance::built_graph b = read_signed(edges, weight, sign, n, E, upper);
  balance::signed_graph& g = b.graph;
  // At 16 bytes per matrix position, n = 15811 still passes and n = 15812 is refused; the sparse
  // engine has no such limit here.
  if (d && static_cast<double>(g.n) * g.n * 8 * 2 > 4e9)
    fail_input("n (argument 4) is %d; the dense eigenproblem holds two n x n matrices, more "
               "than 4 GB: use the sparse engine", g.n);
  if (w) require_eigen_scale(g);
  if (signal_conflict(b, conflict)) return;
  if (!w) balance::drop_strengths(g);
  const balance::conflict_result r = balance::algebraic_conflict(g, d == 1);
  // An unconverged value is withheld as NaN, but the residual and the vector are still written, so
  // the host must look at result[2] before using them.
  result[0] = r.converged ? r.value : NAN;
  result[1] = r.residual;
  result[2] = r.converged ? 1 : 0;
  for (std::size_t i = 0; i < r.vector.size(); ++i) vector[i] = r.vector[i];
}

void call_frustration(const int* edges, const double* weight, const double* sign, const int* n,
                      const int* E, const int* upper, const int* weighted, const int* factions,
                      const int* exact, const double* seconds, const int* restarts,
                      const int* rounds, const int* seed, const int* tie_capacity,
                      double* result, int* faction, int* tie_count, int* tie_lo, int* tie_hi,
                      double* tie_strength, double* tie_sign, int* tie_broken, int* conflict) {
  const int w = read_flag(weighted, "weighted", 7);
  const int k = read_count(factions, "factions", 8, 2);
  const int x = read_flag(exact, "exact", 9);
  // The negated test also refuses NaN, which a plain <= 0 would let through.
  if (!(*seconds > 0)) fail_input("seconds (argument 10) is %g; it must be positive", *seconds);
  const int r = read_count(restarts, "restarts", 11, 1);
  const int rounds_n = read_count(rounds, "rounds", 12, 0);
  balance::built_graph b = read_signed(edges, weight, sign, n, E, upper);
  balance::signed_graph& g = b.graph;
  const int cap = read_capacity(tie_capacity, 14, g);
  // Bounds ties times factions: with k = 5, ten million ties give exactly 5e7 and pass, one more
  // is refused.
  if (x && static_cast<double>(g.ties()) * (k == 2 ? 2 : k) > 5e7)
    fail_input("the integer programme of %zu ties and %d factions is too large for the exact "
               "method: use the heuristic", g.ties(), k);
  // The strengths are still in the graph at this point, so an unweighted call counts 1 per tie
  // instead of adding them up.
  double total = 0;
  for (double s : g.strength) total += w ? s : 1.0;
  if (x && total > 1e100)
    fail_input("weight (argument 2): the ties' total strength is %g; the exact method needs "
               "it below 1e100 (rescale the strengths)", total);
  if (signal_conflict(b, conflict)) return;
  if (!w) balance::drop_strengths(g);
  // The local search runs in both modes; its partition is the answer of the heuristic and the
  // starting point of the exact method.
  balance::partition best = balance::frustration_search(g, k, r, rounds_n, seed_of(seed), 0);
  double bound = balance::cycle_packing_bound(g, k, best.faction);
  // The index cannot go below a lower bound, so meeting it proves the partition optimal, and the
  // integer programme is then skipped even if exact was requested.
  bool optimal = best.index <= bound;
  if (x && !optimal) {
    const balance::exact_result e = balance::frustration_exact(g, k, best, *seconds);
    // The exact partition replaces the heuristic one unless it is worse, which can happen when the
    // time limit ends the search early.
    if (e.found && e.best.index <= best.index) best = e.best;
    // Both are lower bounds on the same index, so the larger one holds. With index 5, packing
    // bound 3 and exact bound 4, the result is 5, 4 and not proven.
    bound = std::max(bound, e.bound);
    optimal = e.optimal || best.index <= bound;
  }
  result[0] = best.index;
  // Capped at the index, so that the reported lower bound does not exceed the value it bounds.
  result[1] = std::min(bound, best.index);
  result[2] = optimal ? 1 : 0;
  for (std::size_t i = 0; i < best.faction.size(); ++i) faction[i] = best.faction[i] + 1;
  if (cap) {
    write_ties(g, tie_count, tie_lo, tie_hi, tie_strength, tie_sign);
    for (std::size_t t = 0; t < g.ties(); ++t) {
      const bool same = best.faction[static_cast<std::size_t>(g.lo[t])] ==
                        best.faction[static_cast<std::size_t>(g.hi[t])];
      // A tie breaks balance when it is hostile inside one faction (true == true) or friendly
      // between two (false == false); the other two cases give 0.
      tie_broken[t] = same == (g.sign[t] < 0);
    }
  }
}

}  // namespace tarnwick
