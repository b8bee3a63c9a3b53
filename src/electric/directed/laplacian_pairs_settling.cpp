// The settling search on the factorised directed passes: each pass from
// the factorisation of laplacian_pairs (a correction of its base), the
// literal dense pass where the factorisation declines.
#include <cmath>

#include "electric/directed/dense_settling.h"
#include "electric/dense/laplacian_pairs.h"
#include "electric/resistance_internal.h"

namespace tarnwick {

void laplacian_pairs::set_settling(bool on) {
  settle_ = on;
  if (!on) {
    settle_ties_ = directed_tie_list();
    return;
  }
  // The line search walks every tie once: the tie graph's slots i < j
  // (both directions are ties or neither), each asymmetric pair with its
  // flag and its two conductances.
  directed_tie_list& t = settle_ties_;
  t = directed_tie_list();
  t.n = n_;
  t.ground.assign(static_cast<std::size_t>(n_), 0.0);
  const std::size_t K = pair_l_.size();
  t.tie_of_flag.assign(K, -1);
  std::vector<int> flag_of_slot(static_cast<std::size_t>(ties_.ties()), -1);
  for (std::size_t k = 0; k < K; ++k)
    if (slot_lm_[k] >= 0) flag_of_slot[slot_lm_[k]] = flag_of_slot[slot_ml_[k]] = static_cast<int>(k);
  const int* column = ties_.columns();
  const double* c = ties_.conductances();
  for (int i = 0; i < n_; ++i)
    for (int e = ties_.row_begin(i); e < ties_.row_end(i); ++e) {
      const int j = column[e];
      if (j <= i) continue;
      const int k = flag_of_slot[e];
      if (k >= 0) t.tie_of_flag[k] = static_cast<int>(t.tail.size());
      t.tail.push_back(k >= 0 ? pair_l_[k] : i);
      t.head.push_back(k >= 0 ? pair_m_[k] : j);
      t.forward.push_back(k >= 0 ? w_lm_[k] : c[e]);
      t.backward.push_back(k >= 0 ? w_ml_[k] : c[e]);
      t.flag.push_back(k);
    }
}

bool laplacian_pairs::run_settling(const dense_matrix& floored, const dense_matrix& signs,
                                   const dense_int_matrix& pairs, int source, int sink,
                                   directed_work& work, double& resistance, double& fidelity,
                                   dense_matrix& volts, dense_matrix& totals,
                                   dense_matrix& reduced, dense_matrix& friends,
                                   dense_matrix& enemies, dense_matrix& W,
                                   dense_matrix& S) const {
  const int n = n_;
  work.base_is_all_ones = true;
  bool last_fast = false;
  const pass_solver pass = [&](const std::vector<char>& flags, std::vector<double>& out) {
    if (pass_voltages(source, sink, flags, work)) {
      last_fast = true;
      out = work.out.pass.volts;
      return true;
    }
    last_fast = false;
    apply_direction_flags(floored, signs, pairs, flags, W, S);
    solve_symmetric_pair(W, S, source, sink, resistance, fidelity, volts, totals, reduced,
                         friends, enemies);
    const double* x = volts.getArray();
    out.assign(x, x + n);
    for (int i = 0; i < n; ++i)
      if (!std::isfinite(x[i])) return false;
    return true;
  };
  work.flags.assign(pairs.rows(), 1);
  work.settle_volts.assign(static_cast<std::size_t>(n), 0.0);
  // Drops within 1e-11 volts count as none in the literal passes, as
  // run_passes reads the factorised passes.
  settling_outcome o =
      settle_directions(settle_ties_, source, sink, work.flags, work.settle_volts, pass,
                        literal_pass_limit(n), default_step_limit(pairs.rows()), settled_drop);
  if (!o.settled || !o.solved) {
    // The corrected passes may lack the digits the line search needs near
    // the minimiser (a weak cut): the pair again by dense passes.
    const long before = o.literal_passes + o.search_steps;
    o = settle_dense_pair(settle_ties_, floored, signs, source, sink, pairs, resistance, fidelity,
                          volts, totals, reduced, friends, enemies, &work.flags);
    o.search_steps += before;
    last_fast = false;
  }
  work.out.settled = o.settled && o.solved;
  work.out.literal_passes = o.literal_passes;
  work.out.search_steps = o.search_steps;
  work.out.last_flags = work.flags;
  work.out.literal_last = !last_fast;
  if (last_fast) {
    finish_pass(source, sink, work);
    resistance = work.out.resistance;
    fidelity = work.out.fidelity;
  } else {
    work.out.resistance = resistance;
    work.out.fidelity = fidelity;
  }
  return last_fast;
}

}  // namespace tarnwick
