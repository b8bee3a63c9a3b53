// The passes of the directed solve from one factorisation: every pass
// differs from the network with all direction flags at 1 only in the pairs
// whose flag is 0, each a change of one conductance, that is a rank-one
// change of the Laplacian; a Sherman-Morrison-Woodbury correction solves
// the pass without a new factorisation.
#include <algorithm>
#include <cmath>

#include "electric/dense/lapack.h"
#include "electric/dense/laplacian_pairs.h"
#include "electric/resistance_internal.h"

namespace tarnwick {

// Makes the base network, in which each listed pair conducts w(l, m) both ways, has prepare
// factorise it, and then stores both directions of each pair for the passes. A false return means
// this route can't be used for the input; the checks on signs and on the reverse conductances come
// before prepare is called.
bool laplacian_pairs::prepare_directed(const dense_matrix& floored, const dense_matrix& signs,
                                       const dense_int_matrix& pairs) {
  const std::size_t N = floored.rows(), K = pairs.rows();
  const int* p = pairs.getArray();
  const double* w = floored.getArray();
  const double* s = signs.getArray();
  for (std::size_t k = 0; k < signs.size(); ++k)
    if (!std::isfinite(s[k])) return false;
  dense_matrix w0 = floored, s0 = signs;
  double* a = w0.getArray();
  double* b = s0.getArray();
  for (std::size_t k = 0; k < K; ++k) {
    const std::size_t l = static_cast<std::size_t>(p[k]), m = static_cast<std::size_t>(p[k + K]);
    if (l == m) continue;
    const double wlm = w[l + N * m], wml = w[m + N * l];
    // The other direction must keep the pattern of ties (so that the
    // components, and the factorised block per component, stay valid).
    if (!(std::isfinite(wml) && wml >= 0) || (wlm > 0) != (wml > 0)) return false;
    a[l + N * m] = a[m + N * l] = wlm;
    b[l + N * m] = b[m + N * l] = s[l + N * m];
  }
  if (!prepare(w0, s0)) return false;
  // Counts over the whole matrix, both triangles and untied entries included. finish_pass adjusts
  // this count by differences and relies on that way of counting.
  hostile_entries_ = 0;
  for (std::size_t k = 0; k < s0.size(); ++k)
    if (b[k] < 1) ++hostile_entries_;
  pair_l_.clear();
  pair_m_.clear();
  slot_lm_.clear();
  slot_ml_.clear();
  w_lm_.clear();
  w_ml_.clear();
  s_lm_.clear();
  s_ml_.clear();
  // These vectors run parallel to the rows of `pairs`, so index k means the same pair in all of
  // them and in the flags. Self-pairs keep their place with slot -1, which the later loops skip.
  for (std::size_t k = 0; k < K; ++k) {
    const int l = p[k], m = p[k + K];
    pair_l_.push_back(l);
    pair_m_.push_back(m);
    slot_lm_.push_back(l == m ? -1 : ties_.slot_of(l, m));
    slot_ml_.push_back(l == m ? -1 : ties_.slot_of(m, l));
    w_lm_.push_back(w[l + N * m]);
    w_ml_.push_back(w[m + N * l]);
    s_lm_.push_back(s[l + N * m]);
    s_ml_.push_back(s[m + N * l]);
  }
  // Must come after the pair vectors are filled and the ties prepared, since the buffers take
  // their sizes and starting values from them.
  own_directed_ = make_directed_work();
  return true;
}

// Between passes pass_w and pass_s hold the base values, those of all flags at 1. factorise_base
// and finish_pass write the reverse values over them for a while and put the base values back
// before they end, so a new pass can patch just the pairs whose flag is 0.
laplacian_pairs::directed_work laplacian_pairs::make_directed_work() const {
  const std::size_t slots = static_cast<std::size_t>(ties_.ties());
  directed_work work;
  // A pass may be friendly or hostile whatever the base network is: room
  // for both forms of currents.
  work.out.pass.volts.assign(static_cast<std::size_t>(n_), 0.0);
  work.out.pass.drops.assign(slots, 0.0);
  work.out.pass.friends.assign(slots, 0.0);
  work.out.pass.enemies.assign(slots, 0.0);
  work.out.conductance.assign(slots, 0.0);
  work.pass_w.assign(ties_.conductances(), ties_.conductances() + slots);
  work.pass_s = sign_;
  work.flags.assign(pair_l_.size(), 1);
  return work;
}

// Factorises the network the flags describe and solves it for this source and sink, so that later
// passes of the same pair can be corrected from it. On false the caller falls back to a literal
// solve.
bool laplacian_pairs::factorise_base(int source, int sink, const std::vector<char>& flags,
                                     directed_work& work) const {
  const std::size_t N = static_cast<std::size_t>(n_);
  // M of the pass's network: its Laplacian plus the constant block per
  // component.
  for (std::size_t k = 0; k < flags.size(); ++k)
    if (!flags[k] && slot_lm_[k] >= 0) work.pass_w[slot_lm_[k]] = work.pass_w[slot_ml_[k]] = w_ml_[k];
  work.base_factor.assign(N * N, 0.0);
  double* m = work.base_factor.data();
  const int* column = ties_.columns();
  for (int i = 0; i < n_; ++i) {
    double degree = 0;
    for (int e = ties_.row_begin(i); e < ties_.row_end(i); ++e) {
      degree += work.pass_w[e];
      m[i + N * column[e]] = -work.pass_w[e];
    }
    m[i + N * i] = degree;
  }
  // Restored here, ahead of the exits below, so that a failed factorisation still leaves pass_w at
  // the base values.
  for (std::size_t k = 0; k < flags.size(); ++k)
    if (!flags[k] && slot_lm_[k] >= 0) work.pass_w[slot_lm_[k]] = work.pass_w[slot_ml_[k]] = w_lm_[k];
  // A component's Laplacian maps constant voltages to zero, so it has no Cholesky factor by
  // itself. The block removes that null space without disturbing the answer: the right side sums
  // to 0 over the component, which forces the solution to sum to 0, and there the block
  // contributes nothing.
  for (int c = 0; c < ties_.components(); ++c) {
    const int* members = ties_.members(c);
    const int count = ties_.member_count(c);
    for (int a = 0; a < count; ++a)
      for (int b = 0; b < count; ++b) m[members[a] + N * members[b]] += block_[c];
  }
  int info = 0, one = 1;
  // The norm has to be taken before dpotrf_ overwrites m. The condition test below is written
  // negated so that a NaN estimate is refused too.
  const double norm = one_norm(m, n_);
  scythe::lapack::dpotrf_("L", &n_, m, &n_, &info);
  if (info != 0 || !(cholesky_rcond(m, n_, norm) >= min_rcond)) return false;
  work.base_solution.assign(N, 0.0);
  work.base_solution[source] = 1;
  work.base_solution[sink] = -1;
  scythe::lapack::dpotrs_("L", &n_, &one, m, &n_, work.base_solution.data(), &n_, &info);
  if (info != 0) return false;
  // The factor and base_solution now belong to these flags and this source and sink; pass_voltages
  // compares later flags with base_flags to find what to correct.
  work.base_flags = flags;
  work.base_is_all_ones = false;
  return true;
}

// Fills work.out.pass.volts for one set of flags, with the source at 1 and the sink at 0. It
// starts from the base solution, either the explicit inverse or the last factor, and corrects it
// for the pairs that differ. False means no voltages to rely on, and run_passes then does the pass
// literally.
bool laplacian_pairs::pass_voltages(int source, int sink, const std::vector<char>& flags,
                                    directed_work& work) const {
  const std::size_t N = static_cast<std::size_t>(n_);
  const int c = ties_.component_of(source);
  if (ties_.component_of(sink) != c) return false;
  const auto base_flag = [&](std::size_t k) { return work.base_is_all_ones ? 1 : work.base_flags[k]; };
  // Pairs with equal conductance both ways are left out: their flag changes nothing in the
  // network, and 1 / (now - before) below would divide by zero.
  const auto collect_changes = [&] {
    work.changed.clear();
    for (std::size_t k = 0; k < flags.size(); ++k)
      if (flags[k] != base_flag(k) && pair_l_[k] != pair_m_[k] && w_ml_[k] != w_lm_[k])
        work.changed.push_back(static_cast<int>(k));
  };
  collect_changes();
  int k = static_cast<int>(work.changed.size());
  // Corrections from the explicit inverse cost O(n k + k^3), from a factor
  // O(n^2 k + k^3); beyond these bounds the pass factorises its own network.
  const bool too_many = work.base_is_all_ones
                            ? (k > n_ / 2 || 8.0 * k * k * k > static_cast<double>(n_) * n_ * n_)
                            : 6 * k > n_;
  // With n = 100, up to 50 changes are corrected from the inverse but at most 16 from a factor, as
  // 6 * 17 = 102 exceeds 100. After a new factorisation the base flags equal the pass's flags, so
  // the second collection finds no changes and the correction is skipped.
  if (too_many) {
    if (!factorise_base(source, sink, flags, work)) return false;
    collect_changes();
    k = 0;
  }
  const std::size_t KC = work.changed.size();

  const double* g = inverse_.data();
  const int* members = ties_.members(c);
  const int count = ties_.member_count(c);
  double* x = work.out.pass.volts.data();
  // The loops below write the members of component c alone, so voltages left by an earlier pair in
  // other components must be cleared first.
  if (!whole_network(c)) std::fill(work.out.pass.volts.begin(), work.out.pass.volts.end(), 0.0);
  if (work.base_is_all_ones) {
    // The columns of the inverse for source and sink are the responses to a unit current at each,
    // so their difference is the solution for +1 at the source and -1 at the sink.
    const double* gs = g + N * source;
    const double* gt = g + N * sink;
    for (int a = 0; a < count; ++a) {
      const int i = members[a];
      x[i] = gs[i] - gt[i];
    }
  } else {
    for (int a = 0; a < count; ++a) x[members[a]] = work.base_solution[members[a]];
  }
  if (k > 0) {
    // M' = M + U C U' with U = [e_l - e_m], C = diag(new - base conductance):
    // x' = x - Z (C^-1 + U' Z)^-1 U' x, Z = M^-1 U.
    work.z.assign(N * KC, 0.0);
    for (std::size_t j = 0; j < KC; ++j) {
      const int l = pair_l_[work.changed[j]], m = pair_m_[work.changed[j]];
      double* zj = work.z.data() + N * j;
      if (work.base_is_all_ones) {
        const double* gl = g + N * l;
        const double* gm = g + N * m;
        for (int a = 0; a < count; ++a) {
          const int i = members[a];
          zj[i] = gl[i] - gm[i];
        }
      } else {
        // Here the column first holds U itself, e_l - e_m; the dpotrs_ call after the loop turns
        // all columns into Z in place.
        zj[l] = 1;
        zj[m] = -1;
      }
    }
    if (!work.base_is_all_ones) {
      int info = 0, columns = k;
      scythe::lapack::dpotrs_("L", &n_, &columns, work.base_factor.data(), &n_, work.z.data(), &n_,
                              &info);
      if (info != 0) return false;
    }
    work.small.assign(KC * KC + KC, 0.0);
    double* sm = work.small.data();
    double* rhs = sm + KC * KC;
    double scale = 0;
    // Worked case with one change: conductance 2 becomes 0.5, zj[l] - zj[m] = 0.25 and the base
    // drop is 0.1. Then sm = 0.25 + 1 / (0.5 - 2) = -0.4167 and rhs solves to -0.24, so the drop
    // becomes 0.1 + 0.25 * 0.24 = 0.16, which equals 0.1 / (1 - 1.5 * 0.25).
    for (std::size_t i = 0; i < KC; ++i) {
      const int pi = work.changed[i], l = pair_l_[pi], m = pair_m_[pi];
      for (std::size_t j = 0; j < KC; ++j) {
        const double* zj = work.z.data() + N * j;
        sm[i + KC * j] = zj[l] - zj[m];
      }
      const double now = flags[pi] ? w_lm_[pi] : w_ml_[pi];
      const double before = base_flag(pi) ? w_lm_[pi] : w_ml_[pi];
      sm[i + KC * i] += 1 / (now - before);
      rhs[i] = x[l] - x[m];
    }
    // The largest entry is measured before dgetrf_ overwrites sm with its factors, as the pivots
    // are judged against it.
    for (std::size_t e = 0; e < KC * KC; ++e) scale = std::max(scale, std::fabs(sm[e]));
    work.pivots.assign(KC, 0);
    int info = 0, one = 1;
    dgetrf_(&k, &k, sm, &k, work.pivots.data(), &info);
    if (info != 0 || !std::isfinite(scale)) return false;
    // A small pivot means cancellation (a conductance dropping to the floor
    // across a near-bridge, say): the corrected solve would lose digits.
    for (std::size_t i = 0; i < KC; ++i)
      if (!(std::fabs(sm[i + KC * i]) >= 1e-4 * scale)) return false;
    dgetrs_("N", &k, &one, sm, &k, work.pivots.data(), rhs, &k, &info, 1);
    for (std::size_t j = 0; j < KC; ++j) {
      const double* zj = work.z.data() + N * j;
      const double zc = rhs[j];
      for (int a = 0; a < count; ++a) {
        const int i = members[a];
        x[i] -= zj[i] * zc;
      }
    }
  }
  // The solve fixes a unit current, not the end voltages, so x is shifted and scaled: with 0.3 at
  // the source and -0.2 at the sink, 0.05 becomes 0.25 / 0.5 = 0.5. Both ends are copied first
  // because the loop overwrites them. A voltage slightly outside 0 to 1 is rounding and is
  // clamped.
  const double xt = x[sink];
  const double span = x[source] - xt;
  if (!(span > 0) || !std::isfinite(span)) return false;
  for (int a = 0; a < count; ++a) {
    const int i = members[a];
    const double y = (x[i] - xt) / span;
    if (!std::isfinite(y)) return false;
    x[i] = y < 0 ? 0.0 : y > 1 ? 1.0 : y;
  }
  x[source] = 1;
  x[sink] = 0;
  return true;
}

void laplacian_pairs::finish_pass(int source, int sink, directed_work& work) const {
  const std::vector<char>& flags = work.out.last_flags;
  long hostile = hostile_entries_;
  for (std::size_t k = 0; k < flags.size(); ++k) {
    if (flags[k] || pair_l_[k] == pair_m_[k]) continue;
    if (slot_lm_[k] >= 0) {
      work.pass_w[slot_lm_[k]] = work.pass_w[slot_ml_[k]] = w_ml_[k];
      work.pass_s[slot_lm_[k]] = work.pass_s[slot_ml_[k]] = s_ml_[k];
    }
    // Both matrix entries of the pair take the reverse sign, hence the factor 2: from s(l, m) = 1
    // to s(m, l) = -1 the count rises by 2, the other way round it falls by 2. Untied pairs are
    // counted as well, because hostile_entries_ includes them.
    hostile += 2 * ((s_ml_[k] < 1) - (s_lm_[k] < 1));
  }
  directed_pair& out = work.out;
  finish_pair(source, sink, work.pass_w.data(), work.pass_s.data(), hostile > 0, out.resistance,
              out.fidelity, out.pass);
  // Friendly currents are formed with the pass's conductances when they are
  // added: keep a copy, the pair's own, as pass_w returns to the base.
  if (out.pass.kind == pair_work::form::friendly) {
    // The pointer is taken after the assignment, which may reallocate the vector. pass.w then
    // points into this buffer, so conductance must stay unchanged until the currents have been
    // added.
    out.conductance = work.pass_w;
    out.pass.w = out.conductance.data();
  }
  for (std::size_t k = 0; k < flags.size(); ++k) {
    if (flags[k] || slot_lm_[k] < 0) continue;
    work.pass_w[slot_lm_[k]] = work.pass_w[slot_ml_[k]] = w_lm_[k];
    work.pass_s[slot_lm_[k]] = work.pass_s[slot_ml_[k]] = s_lm_[k];
  }
}

// Flag 1 uses w(l, m) and fits a current from l to m; flag 0 uses w(m, l). With v[l] = 0.2, v[m] =
// 0.5 and w(l, m) = 2 the product is -0.6, so flag 1 turns to 0. A zero drop or zero conductance
// leaves the flag alone. Returning false means the flags agree with the voltages.
bool laplacian_pairs::turn_flags(directed_work& work) const {
  // A drop within 1e-11 volts counts as none: there (a dead end, say) the
  // current is zero but for rounding, and the literal solve would turn the
  // flag on the sign of its rounding error, which changes no current but
  // costs passes.
  work.out.last_flags = work.flags;
  const double* v = work.out.pass.volts.data();
  bool changed = false;
  for (std::size_t k = 0; k < work.flags.size(); ++k) {
    const int l = pair_l_[k], m = pair_m_[k];
    if (l == m) continue;
    double d = v[l] - v[m];
    if (std::fabs(d) <= 1e-11) d = 0;
    if (work.flags[k] && d * w_lm_[k] < 0) {
      work.flags[k] = 0;
      changed = true;
    } else if (!work.flags[k] && d * w_ml_[k] > 0) {
      work.flags[k] = 1;
      changed = true;
    }
  }
  return changed;
}

// The shapes are those check_pair_solve_shapes demands. N - 2 is unsigned, so at least 3 nodes are
// needed here as well. W and S are full copies because each literal pass writes its symmetric
// network into them.
laplacian_pairs::literal_matrices laplacian_pairs::make_literal_matrices(
    const dense_matrix& floored, const dense_matrix& signs) {
  const std::size_t N = floored.rows();
  return {dense_matrix(N, 1, true, 0.0),         dense_matrix(N, 1, true, 0.0),
          dense_matrix(N - 2, N - 2, true, 0.0), dense_matrix(N, N, true, 0.0),
          dense_matrix(N, N, true, 0.0),         floored,
          signs};
}

// Repeats solve and flag update until no flag turns or the limit is passed. True means the last
// pass was fast and its currents wait in work.out; false means it was literal and its currents are
// in the matrices passed in. After a fast last pass those matrices may still hold an earlier
// literal pass.
bool laplacian_pairs::run_passes(const dense_matrix& floored, const dense_matrix& signs,
                                 const dense_int_matrix& pairs, int source, int sink,
                                 directed_work& work, double& resistance, double& fidelity,
                                 dense_matrix& volts, dense_matrix& totals, dense_matrix& reduced,
                                 dense_matrix& friends, dense_matrix& enemies, dense_matrix& W,
                                 dense_matrix& S) const {
  if (settle_)
    return run_settling(floored, signs, pairs, source, sink, work, resistance, fidelity, volts,
                        totals, reduced, friends, enemies, W, S);
  const int n = n_;
  const double limit = n * std::sqrt(static_cast<double>(n));
  work.flags.assign(pairs.rows(), 1);
  // Drops any factor left by the previous pair: its base_solution was solved for another source
  // and sink.
  work.base_is_all_ones = true;
  work.out.settled = true;
  long passes = 0;
  bool last_fast = false;
  for (;;) {
    const bool fast_pass = pass_voltages(source, sink, work.flags, work);
    bool changed = false;
    if (fast_pass) {
      changed = turn_flags(work);
    } else {
      // Saved before update_direction_flags turns them, as turn_flags does for a fast pass.
      work.out.last_flags = work.flags;
      apply_direction_flags(floored, signs, pairs, work.flags, W, S);
      solve_symmetric_pair(W, S, source, sink, resistance, fidelity, volts, totals, reduced,
                           friends, enemies);
      changed = update_direction_flags(volts.getArray(), floored, pairs, work.flags);
    }
    last_fast = fast_pass;
    ++passes;
    // With n = 4 the limit is 8, so the loop ends at the latest after pass 9. The pair counts as
    // unsettled just when that last pass still turned a flag.
    if (passes > limit && changed) work.out.settled = false;
    if (passes > limit || !changed) break;
  }
  // (A pass limit exceeded only sets the voltages to -1, which are not
  // returned here.) The results are those of the last pass, with the flags
  // it ran with.
  work.out.literal_passes = passes;
  work.out.search_steps = 0;
  work.out.literal_last = !last_fast;
  if (last_fast) {
    finish_pass(source, sink, work);
    resistance = work.out.resistance;
    fidelity = work.out.fidelity;
  } else {
    // Copied so that work.out carries both values whichever way the last pass was solved;
    // add_directed_pairs reads them from there.
    work.out.resistance = resistance;
    work.out.fidelity = fidelity;
  }
  return last_fast;
}

// Solves without adding to the sums. The method is const and its results go to `work` and
// `literal`, which lets threads share this object as long as each brings its own pair of them.
laplacian_pairs::directed_result laplacian_pairs::solve_directed_pair(
    const dense_matrix& floored, const dense_matrix& signs, const dense_int_matrix& pairs,
    int source, int sink, directed_work& work, literal_matrices& literal) const {
  work.out.settled = true;
  if (ties_.component_of(source) != ties_.component_of(sink)) return directed_result::across;
  double resistance = 0, fidelity = 0;
  return run_passes(floored, signs, pairs, source, sink, work, resistance, fidelity,
                    literal.volts, literal.totals, literal.reduced, literal.friends,
                    literal.enemies, literal.W, literal.S)
             ? directed_result::added
             : directed_result::literal_last;
}

// Solves and adds in one call, using own_directed_, so prepare_directed must have succeeded before
// and calls must not overlap. For literal_last nothing is added here and the currents are left in
// the matrices for the caller; for across, resistance and fidelity are not written.
laplacian_pairs::directed_result laplacian_pairs::add_directed_pair(
    const dense_matrix& floored, const dense_matrix& signs, const dense_int_matrix& pairs,
    int source, int sink, double& resistance, double& fidelity, dense_matrix& volts,
    dense_matrix& totals, dense_matrix& reduced, dense_matrix& friends, dense_matrix& enemies,
    dense_matrix& W, dense_matrix& S) {
  directed_work& work = own_directed_;
  work.out.settled = true;
  if (ties_.component_of(source) != ties_.component_of(sink)) return directed_result::across;
  if (!run_passes(floored, signs, pairs, source, sink, work, resistance, fidelity, volts, totals,
                  reduced, friends, enemies, W, S))
    return directed_result::literal_last;
  add_directed_work(work.out);
  return directed_result::added;
}

}  // namespace tarnwick
