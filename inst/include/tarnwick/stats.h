// Element-wise statistical functions over the matrix library's dense
// matrices, for programs that link against the library (no host entry point
// calls them). Matrices are column-major; "storage order" is element i at
// getArray()[i]. The element-wise functions take their matrices by value and
// recycle their own copies (see expand_to_fit), so the caller's matrices are
// never changed. Nothing is checked: sd = 0, ln of 0 or of a negative value,
// p outside 0 .. 1 and the like give infinities or NaN. Every function runs
// on the caller's thread and keeps no state; like the matrix library itself
// they are not safe for concurrent calls.
#ifndef TARNWICK_STATS_H
#define TARNWICK_STATS_H

#include <cstdint>

#include <scythestat/matrix.h>

using dense_matrix = scythe::Matrix<double, scythe::Col, scythe::Concrete>;
using dense_int_matrix = scythe::Matrix<int, scythe::Col, scythe::Concrete>;

// Recycles matrices to a common shape, in place. Recycling X to r x c
// replaces X by an r x c matrix whose element i (storage order) is element
// i mod |X| of X: values repeat where the target is larger and are cut off
// where it is smaller; with equal element counts X is only reshaped.
// Recycling an empty matrix to a non-empty shape throws
// scythe::scythe_null_error before any argument is changed.
//
// Two matrices: if `a` has more elements than `b`, `b` takes a's shape;
// otherwise `a` takes b's shape (so on a tie the second argument wins).
// Provided for (double, double) and (double, int).
template <typename TA, typename TB>
void expand_to_fit(scythe::Matrix<TA, scythe::Col, scythe::Concrete>& a,
                   scythe::Matrix<TB, scythe::Col, scythe::Concrete>& b);

// Three matrices: the one with the most elements sets the shape, ties going
// to the earlier argument; the other two are recycled to it, earlier first.
// Provided for doubles.
template <typename T>
void expand_to_fit(scythe::Matrix<T, scythe::Col, scythe::Concrete>& a,
                   scythe::Matrix<T, scythe::Col, scythe::Concrete>& b,
                   scythe::Matrix<T, scythe::Col, scythe::Concrete>& c);

extern template void expand_to_fit<double, double>(dense_matrix&, dense_matrix&);
extern template void expand_to_fit<double, int>(dense_matrix&, dense_int_matrix&);
extern template void expand_to_fit<double>(dense_matrix&, dense_matrix&, dense_matrix&);

// Log normal density of x with mean mu and standard deviation sd, element
// by element after the three-matrix recycling; shaped like the recycled x.
// Each element is -((0.5 z) z + ln sqrt(2 pi) + ln sd), z = (x - mu) / sd.
// O(elements).
dense_matrix lndnorm_big(dense_matrix x, dense_matrix mu, dense_matrix sd);

// Normal distribution function (lower tail) of x with mean mu and standard
// deviation sd, element by element after the three-matrix recycling. For
// z = (x - mu) / sd outside -8 < z < 8 the value is held at Phi(7) (z >= 8)
// or Phi(-7) (z <= -8, and NaN). O(elements).
dense_matrix pnorm_big(dense_matrix x, dense_matrix mu, dense_matrix sd);

// Log probability of y, rounded to the nearest integer (halves up), under
// one Bernoulli trial with success probability p, element by element after
// recycling (y, p); shaped like the recycled p. A rounded y other than 0 or
// 1, or a probability of 0, gives -infinity. O(elements).
dense_matrix lndbern_big(dense_matrix y, dense_matrix p);

// Mean of a normal with mean mu and variance 1 truncated at 0, element by
// element after recycling (mu, y); shaped like the recycled mu. y != 0
// keeps the part above 0, y == 0 the part not above 0. O(elements).
dense_matrix ev_tnorm(dense_matrix mu, dense_int_matrix y);

// Inverse-gamma density of x with shape alpha and scale beta: its logarithm
// alpha ln beta - lngamma(alpha) - (alpha + 1) ln x - beta / x when
// log_flag != 0, the density itself otherwise. Arguments are not checked;
// the matrix library's log-gamma function raises its own range errors
// (alpha = 0 or a negative integer).
double dinvgamma(double x, double alpha, double beta, int log_flag);

// A seed for a random-number generator from the wall clock (the clock of
// `seconds`): the low 32 bits of (microseconds * 65536) XOR seconds.
std::uint32_t seed_value();

namespace tarnwick {
// The seed `seed_value` returns for a clock reading of whole seconds since
// 1970-01-01 00:00 UTC and microseconds within that second. The seconds are
// read as 64 bits and truncated to their low 32 bits here.
std::uint32_t seed_from_clock(std::int64_t whole_seconds, std::int64_t microseconds);
}  // namespace tarnwick

#endif
