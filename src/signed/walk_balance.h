// Walk balance: trace(exp(A)) / trace(exp(|A|)) for the signed adjacency A,
// the share of closed walks, weighted by 1/length!, that are balanced, net
// of the unbalanced ones. Both traces are taken with the exponent shifted by
// |A|'s largest eigenvalue c (exp(lambda - c)), so nothing overflows.
//
// Exact: every eigenvalue of both dense matrices by LAPACK (time n^3).
// Estimate (large networks): the top `deflate` eigenvalues of each matrix
// by Spectra's Lanczos iteration are summed exactly; the rest of each trace
// by a Hutchinson estimate over `probes` random sign vectors projected off
// those eigenvectors, each probe's quadratic form by Lanczos quadrature
// (steps until it changes by under 1e-13 relative, at most `steps`). The
// same probes serve both traces; the error is three standard errors of the
// ratio of the probe means (delta method), plus any quadrature that did not
// settle. Probe p draws from a generator seeded by (seed, p) alone, and the
// probes' results are combined in probe order, so the estimate is the same
// on any number of threads. Time about probes x steps x ties.
#ifndef TARNWICK_SIGNED_WALK_BALANCE_H
#define TARNWICK_SIGNED_WALK_BALANCE_H

#include <cstdint>

#include "signed/signed_graph.h"

namespace tarnwick {
namespace balance {

struct walk_ratio {
  double ratio = 1, error = 0;
  bool converged = true;  // the top eigenvalues' iteration converged
};

walk_ratio walk_balance_exact(const signed_graph& g);
walk_ratio walk_balance_estimate(const signed_graph& g, int probes, int steps, int deflate,
                                 std::uint32_t seed, int threads);

}  // namespace balance
}  // namespace tarnwick

#endif
