// The signed family's routines as the host calls them. Every call takes the
// tie list first: edges (2E node numbers, 0-based: tails then heads),
// weight (E), sign (E, +1 or -1), n, E, and upper (1 when the list names
// each tie both ways, so that rows with tail > head are skipped). Rows of
// weight 0 or NaN are no ties; a positive weight must be finite. The ties of
// one pair make one tie of the summed strength; when they have opposite
// signs, conflict (2 entries) gets the pair, 0-based, and nothing else is
// written (otherwise conflict is -1, -1).
//
// The tie table outputs (tie_capacity entries each, tie_capacity at least
// the number of ties, or 0 for none): tie_count, then per tie its lower and
// upper node, its strength and sign, in order of (lower, upper).
#ifndef TARNWICK_CALLS_SIGNED_H
#define TARNWICK_CALLS_SIGNED_H

namespace tarnwick {

// totals: 6 entries (triangles with 0..3 hostile ties, the strength of the
// balanced ones, of all); node_counts: 4n (count k of node a at a + n*k);
// tie_counts: 4 * tie_capacity.
void call_signed_triangles(const int* edges, const double* weight, const double* sign,
                           const int* n, const int* E, const int* upper, const int* tie_capacity,
                           double* totals, double* node_counts, int* tie_count, int* tie_lo,
                           int* tie_hi, double* tie_strength, double* tie_sign, int* tie_counts,
                           int* conflict);

// exact: 1 for every eigenvalue, 0 for the estimate with probes, steps,
// deflate and seed (exact below 50 nodes); weighted: 0 reads every strength
// as 1, 1 needs strengths up to 1e100 (here and in the conflict). result: the
// ratio, its error (0 exact), 1 when the iteration converged.
void call_walk_balance(const int* edges, const double* weight, const double* sign, const int* n,
                       const int* E, const int* upper, const int* weighted, const int* exact,
                       const int* probes, const int* steps, const int* deflate, const int* seed,
                       double* result, int* conflict);

// dense: 1 for LAPACK, 0 for the Lanczos iteration. result: the eigenvalue,
// the residual |L v - lambda v|, 1 when converged; vector: n entries.
void call_algebraic_conflict(const int* edges, const double* weight, const double* sign,
                             const int* n, const int* E, const int* upper, const int* weighted,
                             const int* dense, double* result, double* vector, int* conflict);

// factions k >= 2; exact: 1 for the integer programme (time limit
// seconds), 0 for the local search alone (restarts, rounds, seed). result:
// the index, the lower bound, 1 when proven optimal; faction: n entries,
// 1-based; tie_broken: 1 for each tie that breaks balance.
void call_frustration(const int* edges, const double* weight, const double* sign, const int* n,
                      const int* E, const int* upper, const int* weighted, const int* factions,
                      const int* exact, const double* seconds, const int* restarts,
                      const int* rounds, const int* seed, const int* tie_capacity,
                      double* result, int* faction, int* tie_count, int* tie_lo, int* tie_hi,
                      double* tie_strength, double* tie_sign, int* tie_broken, int* conflict);

}  // namespace tarnwick

#endif
