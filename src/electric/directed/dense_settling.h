// The settling direction search over the dense matrices of the literal
// solve: each pass is solve_symmetric_pair on the matrix the flags make
// symmetric, so a pair the literal passes settle gets exactly their
// result. O(n^3) per pass.
#ifndef TARNWICK_DIRECTED_DENSE_SETTLING_H
#define TARNWICK_DIRECTED_DENSE_SETTLING_H

#include "electric/directed/settling_search.h"
#include "tarnwick/electric.h"

namespace tarnwick {

// The tie list of the floored conductances: every listed pair (l, m) of
// `pairs` (K x 2) with its flag k, every other pair i < j with a non-zero
// entry conducting alike both ways, and the diagonal as ground.
directed_tie_list tie_list_of_matrix(const dense_matrix& floored, const dense_int_matrix& pairs,
                                     int asymmetric);

// The pair (source, sink) by the settling search, the passes solved
// densely; the outputs as solve_directed_passes leaves them, those of the
// last pass (the settled one when settled), its flags in `flags` when
// given. `floored` and `pairs` as for solve_directed_passes; the literal
// passes are limited by literal_pass_limit.
settling_outcome settle_dense_pair(const directed_tie_list& ties, const dense_matrix& floored,
                                   const dense_matrix& signs, int source, int sink,
                                   const dense_int_matrix& pairs, double& resistance,
                                   double& fidelity, dense_matrix& volts, dense_matrix& totals,
                                   dense_matrix& reduced, dense_matrix& friends,
                                   dense_matrix& enemies, std::vector<char>* flags = nullptr);

}  // namespace tarnwick

#endif
