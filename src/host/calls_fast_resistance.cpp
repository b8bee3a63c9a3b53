/*
 * Runs the fast symmetric resistance worker on matrices of its own, so the worker never sees the
 * host's vectors. Sizes and node pairs are checked first, then the inputs are copied in, the
 * worker fills the result matrices, and these are copied out at the end. The global debug_mode
 * adds console lines along the way and changes nothing in the results.
 */
#include "host/calls_fast_resistance.h"

#include <sstream>

#include "electric/dense/dense.h"
#include "host/checks.h"
#include "core/console.h"
#include "electric/dense/resistance_fast_internal.h"

namespace tarnwick {

void call_get_resistances_fast_symmetric(const double* socio, const double* signs,
                                         const int* n_arg, const int* sources, const int* sinks,
                                         const int* count_arg, double* resistances,
                                         double* fidelities, double* friend_unit_current,
                                         double* enemy_unit_current, double* friend_unit_voltage,
                                         double* enemy_unit_voltage, double* friend_unit_power,
                                         double* enemy_unit_power, double* inverse0,
                                         double* inverse1, double* inverse2) {
  if (debug_mode != 0) console_line("get_resistances_fast_symmetric_c entering.");
  const int n = read_count(n_arg, "n", 3, 3);
  // Has to precede the n x n copies below, which would otherwise start on a size the host cannot
  // hold in one vector.
  require_square_fits(n, "n", 3);
  const int count = read_count(count_arg, "count", 6, 0);
  check_source_sink_pairs(sources, 4, sinks, 5, count, n, false);

  const dense_matrix w = dense_from_host(socio, n, n);
  const dense_matrix s = dense_from_host(signs, n, n);
  dense_int_matrix from(static_cast<unsigned>(count), 1, false);
  dense_int_matrix to(static_cast<unsigned>(count), 1, false);
  std::copy(sources, sources + count, from.getArray());
  std::copy(sinks, sinks + count, to.getArray());
  // Every element of these is overwritten before it is written back, so
  // they start at zero rather than from the host's vectors.
  // (The matrix library cannot fill a matrix without elements.)
  dense_matrix r = count > 0 ? dense_zeros(count, 1) : dense_matrix();
  dense_matrix q = count > 0 ? dense_zeros(count, 1) : dense_matrix();
  // The position in this array decides which host vector a sum ends up in, so it must agree with
  // the addresses handed to the worker and with out below.
  dense_matrix sums[current_sum::count] = {dense_zeros(n, n), dense_zeros(n, n), dense_zeros(n, n),
                          dense_zeros(n, n), dense_zeros(n, n), dense_zeros(n, n)};
  // The inverses have one row and one column fewer than the network has nodes: n = 5 gives 4 x 4,
  // so each host vector needs room for 16 elements.
  dense_matrix inv0 = dense_zeros(n - 1, n - 1), inv1 = inv0, inv2 = inv0;

  // Level 1 prints the progress lines alone; the whole matrix, n x n numbers, appears from level 2
  // on.
  if (debug_mode > 1) {
    std::ostringstream text;
    text << "Fidelities:" << s << "\n";
    console_write(text.str());
  }
  if (debug_mode != 0) console_line("get_resistances_fast_symmetric_c terms loaded.");
  fast_symmetric_resistances(w, s, from, to, r, q,
                             {&sums[0], &sums[1], &sums[2], &sums[3], &sums[4], &sums[5]}, inv0,
                             inv1, inv2);
  if (debug_mode != 0) console_line("get_resistances_fast_symmetric complete.");

  // Without pairs r and q have no elements, so the host's two vectors stay untouched; the sums and
  // inverses are still written.
  if (count > 0) {
    dense_to_host(r, resistances);
    dense_to_host(q, fidelities);
  }
  // Entry k receives sums[k]; swapping two names here would put a result into the wrong output
  // without any error.
  double* const out[current_sum::count] = {friend_unit_current, enemy_unit_current,
                                           friend_unit_voltage, enemy_unit_voltage,
                                           friend_unit_power,   enemy_unit_power};
  for (int k = 0; k < current_sum::count; ++k) dense_to_host(sums[k], out[k]);
  dense_to_host(inv0, inverse0);
  dense_to_host(inv1, inverse1);
  dense_to_host(inv2, inverse2);
}

}  // namespace tarnwick
