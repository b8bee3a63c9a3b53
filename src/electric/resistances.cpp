// Effective resistances, fidelities and summed tie currents over a list of
// node pairs.
#include <cmath>
#include <stdexcept>

#include "electric/electric_internal.h"
#include "electric/resistance_internal.h"
#include "core/console.h"

namespace tarnwick {
namespace {

void check_sum_shape(const dense_matrix& m, std::size_t n) {
  if (m.rows() != n || m.cols() != n)
    throw std::invalid_argument("the current sums must be n x n matrices");
}

// Adds one pair's dense current matrices into the six sums, scaling the
// matrices in place by sqrt(R) twice when 1/R > 0.
void add_dense_currents(double resistance, dense_matrix& friends, dense_matrix& enemies,
                        dense_matrix* const sums[6]) {
  const std::size_t size = friends.size();
  double* fr = friends.getArray();
  double* en = enemies.getArray();
  double* plain_f = sums[2]->getArray();
  double* plain_e = sums[3]->getArray();
  for (std::size_t k = 0; k < size; ++k) {
    plain_f[k] += fr[k];
    plain_e[k] += en[k];
  }
  if (!(1 / resistance > 0)) return;
  const double root = std::sqrt(resistance);
  double* root_f = sums[4]->getArray();
  double* root_e = sums[5]->getArray();
  double* weighted_f = sums[0]->getArray();
  double* weighted_e = sums[1]->getArray();
  for (std::size_t k = 0; k < size; ++k) fr[k] *= root;
  for (std::size_t k = 0; k < size; ++k) en[k] *= root;
  for (std::size_t k = 0; k < size; ++k) {
    root_f[k] += fr[k];
    root_e[k] += en[k];
  }
  for (std::size_t k = 0; k < size; ++k) {
    fr[k] *= root;
    en[k] *= root;
  }
  for (std::size_t k = 0; k < size; ++k) {
    weighted_f[k] += fr[k];
    weighted_e[k] += en[k];
  }
}

// One pair of a directed network: the passes of the directed solve, each
// solved from the factorisation where the correction is well conditioned
// and the literal way otherwise. The results of the last pass go into the
// sums. False (nothing added) for
// a pair across components, which the caller solves the literal way.
bool directed_pair_from_factorisation(laplacian_pairs& fast, const dense_matrix& floored,
                                      const dense_matrix& signs, const dense_int_matrix& pairs,
                                      int source, int sink, double& resistance, double& fidelity,
                                      dense_matrix& volts, dense_matrix& totals,
                                      dense_matrix& reduced, dense_matrix& friends,
                                      dense_matrix& enemies, dense_matrix* const sums[6],
                                      std::vector<char>& flags, std::vector<char>& ran_with,
                                      dense_matrix& W, dense_matrix& S) {
  if (!fast.same_component(source, sink)) return false;
  const std::size_t N = floored.rows(), K = pairs.rows();
  const int* p = pairs.getArray();
  const double* w = floored.getArray();
  const int n = static_cast<int>(N);
  const double limit = n * std::sqrt(static_cast<double>(n));
  flags.assign(K, 1);
  fast.start_pair();
  long passes = 0;
  bool last_fast = false;
  for (;;) {
    const bool fast_pass = fast.pass_voltages(source, sink, flags);
    bool changed = false;
    if (fast_pass) {
      // A drop within 1e-11 volts counts as none: there (a dead end, say)
      // the current is zero but for rounding, and the literal solve would
      // turn the flag on the sign of its rounding error, which changes no
      // current but costs passes.
      ran_with = flags;
      const double* v = fast.voltages();
      for (std::size_t k = 0; k < K; ++k) {
        const std::size_t l = static_cast<std::size_t>(p[k]), m = static_cast<std::size_t>(p[k + K]);
        if (l == m) continue;
        double d = v[l] - v[m];
        if (std::fabs(d) <= 1e-11) d = 0;
        if (flags[k] && d * w[l + N * m] < 0) {
          flags[k] = 0;
          changed = true;
        } else if (!flags[k] && d * w[m + N * l] > 0) {
          flags[k] = 1;
          changed = true;
        }
      }
    } else {
      apply_direction_flags(floored, signs, pairs, flags, W, S);
      solve_symmetric_pair(W, S, source, sink, resistance, fidelity, volts, totals, reduced,
                           friends, enemies);
      changed = update_direction_flags(volts.getArray(), floored, pairs, flags);
    }
    last_fast = fast_pass;
    ++passes;
    if (passes > limit || !changed) break;
  }
  // (A pass limit exceeded only sets the voltages to -1, which are not
  // returned here.) The results are those of the last pass, with the flags
  // it ran with.
  if (last_fast) {
    fast.finish_pass(source, sink, ran_with, resistance, fidelity);
  } else {
    fast.flush(sums);
    add_dense_currents(resistance, friends, enemies, sums);
    fast.load(sums);
  }
  return true;
}

}  // namespace

void resistances_over_pairs(const dense_matrix& socio, const dense_matrix& signs,
                            const int* sources, const int* sinks, int pair_count,
                            dense_matrix& resistances, dense_matrix& fidelities,
                            dense_matrix& weighted_friends, dense_matrix& weighted_enemies,
                            dense_matrix& friend_sum, dense_matrix& enemy_sum,
                            dense_matrix& root_friends, dense_matrix& root_enemies,
                            bool shortcuts) {
  const int n = static_cast<int>(socio.rows());
  const std::size_t N = socio.rows();
  if (socio.cols() != N || signs.rows() != N || signs.cols() != N)
    throw std::invalid_argument("the sociomatrix and the tie-sign matrix must be n x n");
  dense_matrix* const sums[6] = {&weighted_friends, &weighted_enemies, &friend_sum,
                                 &enemy_sum,        &root_friends,     &root_enemies};
  for (const dense_matrix* m : sums) check_sum_shape(*m, N);
  if (pair_count < 0) throw std::invalid_argument("the number of pairs is negative");
  if (resistances.size() < static_cast<std::size_t>(pair_count) ||
      fidelities.size() < static_cast<std::size_t>(pair_count))
    throw std::invalid_argument("the resistances and fidelities hold fewer entries than pairs");
  if (pair_count == 0) return;
  if (n < 3) throw std::invalid_argument("solving pairs needs at least 3 nodes");
  for (int i = 0; i < pair_count; ++i)
    if (sources[i] < 0 || sources[i] >= n || sinks[i] < 0 || sinks[i] >= n ||
        sources[i] == sinks[i])
      throw std::invalid_argument("every pair needs a distinct source and sink within 0 .. n-1");

  // Whether the network is directed, and its asymmetric pairs, are fixed
  // once for the whole call.
  int asymmetric = 0;
  const dense_int_matrix pairs = asymmetric_pair_list(socio, asymmetric);
  const dense_matrix floored =
      asymmetric > 0 ? floored_conductances(socio, pairs) : dense_matrix(1, 1, true, 0.0);

  // The factorised forms print none of the per-pass lines of the directed
  // solve, so the directed one steps aside when those lines are asked for.
  laplacian_pairs fast;
  bool use_fast = false, directed_fast = false;
  if (shortcuts && asymmetric == 0) use_fast = fast.prepare(socio, signs);
  if (shortcuts && asymmetric > 0 && debug_mode <= 2)
    use_fast = directed_fast = fast.prepare_directed(floored, signs, pairs);
  if (use_fast) fast.load(sums);
  std::vector<char> flags, ran_with;
  dense_matrix W = directed_fast ? floored : dense_matrix(1, 1, true, 0.0);
  dense_matrix S = directed_fast ? signs : dense_matrix(1, 1, true, 0.0);

  dense_matrix volts(N, 1, true, 0.0), totals(N, 1, true, 0.0);
  dense_matrix reduced(N - 2, N - 2, true, 0.0);
  dense_matrix friends(N, N, true, 0.0), enemies(N, N, true, 0.0);
  double* r_out = resistances.getArray();
  double* f_out = fidelities.getArray();

  for (int i = 0; i < pair_count; ++i) {
    const int s = sources[i], t = sinks[i];
    double resistance = 0, fidelity = 0;
    if (directed_fast &&
        directed_pair_from_factorisation(fast, floored, signs, pairs, s, t, resistance, fidelity,
                                         volts, totals, reduced, friends, enemies, sums, flags,
                                         ran_with, W, S)) {
      if (debug_mode > 2) console_stream_line("g-res ", s, " ", t, " ", resistance);
    } else if (!directed_fast && use_fast && fast.add_pair(s, t, resistance, fidelity)) {
      if (debug_mode > 2) console_stream_line("g-res ", s, " ", t, " ", resistance);
    } else {
      if (asymmetric > 0)
        solve_directed_passes(floored, signs, s, t, pairs, resistance, fidelity, volts, totals,
                              reduced, friends, enemies);
      else
        solve_symmetric_pair(socio, signs, s, t, resistance, fidelity, volts, totals, reduced,
                             friends, enemies);
      if (debug_mode > 2) console_stream_line("g-res ", s, " ", t, " ", resistance);
      if (use_fast) fast.flush(sums);
      add_dense_currents(resistance, friends, enemies, sums);
      if (use_fast) fast.load(sums);
    }
    r_out[i] = resistance;
    f_out[i] = fidelity;
    const int done = i + 1;
    if (done % 1000 == 0) console_stream_line("Done: ", done, " ", n);
    if (!use_fast || directed_fast || done % 256 == 0) poll_interrupt();
  }
  if (use_fast) fast.flush(sums);
}

}  // namespace tarnwick

void get_resistances(dense_matrix socio, dense_matrix signs, dense_int_matrix sources,
                     dense_int_matrix sinks, dense_matrix& resistances, dense_matrix& fidelities,
                     dense_matrix& weighted_friends, dense_matrix& weighted_enemies,
                     dense_matrix& friend_sum, dense_matrix& enemy_sum,
                     dense_matrix& root_friends, dense_matrix& root_enemies) {
  const int pair_count = static_cast<int>(resistances.cols());
  if (sources.size() < resistances.cols() || sinks.size() < resistances.cols())
    throw std::invalid_argument("the sources and sinks hold fewer entries than pairs");
  tarnwick::resistances_over_pairs(socio, signs, sources.getArray(), sinks.getArray(), pair_count,
                                   resistances, fidelities, weighted_friends, weighted_enemies,
                                   friend_sum, enemy_sum, root_friends, root_enemies);
}
