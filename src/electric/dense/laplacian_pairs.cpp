// Pair solves of a symmetric network from one factorisation of its
// Laplacian. With the source at 1 volt and the sink at 0, the free nodes'
// equations are Kirchhoff's law of the network with those two nodes fixed;
// their solution is x = G (e_source - e_sink), shifted so that the sink sits
// at 0 and scaled so that the source sits at 1, where G is the inverse of
// the Laplacian plus a constant block per component (the constant adds the
// same amount to every entry of a column within the component, so it cancels
// in the difference). Nodes outside the pair's component sit at 0 volts, as
// in the literal solve.
#include <algorithm>
#include <cmath>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "electric/dense/laplacian_pairs.h"
#include "electric/dense/cholesky_inverse.h"
#include "electric/dense/friendly_pair_table.h"
#include "electric/resistance_internal.h"
#include "electric/split/tie_current_sums.h"
#include "core/console.h"


extern "C" void dpocon_(const char* uplo, const int* n, const double* a, const int* lda,
                        const double* anorm, double* rcond, double* work, int* iwork, int* info,
                        std::size_t uplo_length);

namespace tarnwick {

double one_norm(const double* m, int n) {
  const std::size_t N = static_cast<std::size_t>(n);
  double norm = 0;
  for (std::size_t j = 0; j < N; ++j) {
    double column = 0;
    for (std::size_t i = 0; i < N; ++i) column += std::fabs(m[i + N * j]);
    norm = std::max(norm, column);
  }
  return norm;
}

double cholesky_rcond(const double* factor, int n, double norm) {
  std::vector<double> work(3 * static_cast<std::size_t>(n));
  std::vector<int> iwork(static_cast<std::size_t>(n));
  double rcond = 0;
  int info = 0;
  dpocon_("L", &n, factor, &n, &norm, &rcond, work.data(), iwork.data(), &info, 1);
  return info == 0 ? rcond : 0.0;
}

namespace {

// Over the ties e in [begin, end) with voltage drop d[e]: current
// c = max(d, 0) * w, plain += c, by_root += c * root, by_resistance +=
// (c * root) * root. Two ties at a time where SSE2 is there (MAXPD is
// positive_part on two lanes, so the same values as the scalar form).
void add_weighted_currents(const double* __restrict d, const double* __restrict w,
                           double* __restrict plain, double* __restrict by_root,
                           double* __restrict by_resistance, double root, int begin, int end) {
  int e = begin;
#if defined(__SSE2__)
  const __m128d zero = _mm_setzero_pd(), r = _mm_set1_pd(root);
  for (; e + 2 <= end; e += 2) {
    const __m128d c = _mm_mul_pd(_mm_max_pd(_mm_loadu_pd(d + e), zero), _mm_loadu_pd(w + e));
    _mm_storeu_pd(plain + e, _mm_add_pd(_mm_loadu_pd(plain + e), c));
    const __m128d scaled = _mm_mul_pd(c, r);
    _mm_storeu_pd(by_root + e, _mm_add_pd(_mm_loadu_pd(by_root + e), scaled));
    _mm_storeu_pd(by_resistance + e,
                  _mm_add_pd(_mm_loadu_pd(by_resistance + e), _mm_mul_pd(scaled, r)));
  }
#endif
  for (; e < end; ++e) {
    const double c = positive_part(d[e]) * w[e];
    plain[e] += c;
    const double scaled = c * root;
    by_root[e] += scaled;
    by_resistance[e] += scaled * root;
  }
}

}  // namespace

bool laplacian_pairs::prepare(const dense_matrix& socio, const dense_matrix& signs) {
  const int n = static_cast<int>(socio.rows());
  const std::size_t N = socio.rows();
  if (n < 1 || socio.cols() != N || signs.rows() != N || signs.cols() != N) return false;
  const double* w = socio.getArray();
  for (std::size_t j = 0; j < N; ++j)
    for (std::size_t i = 0; i < N; ++i) {
      const double x = w[i + N * j];
      if (!std::isfinite(x)) return false;
      if (i == j ? x != 0 : !(x >= 0 && x == w[j + N * i])) return false;
    }
  const double* s = signs.getArray();
  hostile_ = false;
  bool finite_signs = true;
  for (std::size_t k = 0; k < N * N; ++k) {
    if (s[k] < 1) hostile_ = true;
    if (!std::isfinite(s[k])) finite_signs = false;
  }
  // A non-finite sign turns even tie-less entries into NaN in the dense
  // split; leave such networks to the literal solve.
  if (hostile_ && !finite_signs) return false;
  n_ = n;
  // The conductances are finite and non-negative: the ties are the
  // positive entries, their conductances the entries themselves.
  ties_ = tie_graph(socio);
  sign_ = ties_.at_slots(signs);
  const std::size_t slots = static_cast<std::size_t>(ties_.ties());
  const double* conductance = ties_.conductances();
  const int* column = ties_.columns();

  // M = L + sum_C (alpha_C / |C|) 1_C 1_C', alpha_C the mean weighted degree
  // of C (1 for a single node), so that the added block is of the scale of
  // the Laplacian. M is positive definite; factorise and invert it.
  inverse_.assign(N * N, 0.0);
  block_.clear();
  double* m = inverse_.data();
  for (int i = 0; i < n; ++i) {
    double degree = 0;
    for (int e = ties_.row_begin(i); e < ties_.row_end(i); ++e) {
      degree += conductance[e];
      m[i + N * column[e]] = -conductance[e];
    }
    m[i + N * i] = degree;
  }
  for (int c = 0; c < ties_.components(); ++c) {
    const int* members = ties_.members(c);
    const int count = ties_.member_count(c);
    const double size = count;
    double total_degree = 0;
    for (int a = 0; a < count; ++a) total_degree += m[members[a] * (N + 1)];
    const double alpha = total_degree > 0 ? total_degree / size : 1.0;
    block_.push_back(alpha / size);
    for (int a = 0; a < count; ++a)
      for (int b = 0; b < count; ++b) m[members[a] + N * members[b]] += alpha / size;
  }
  const double norm = one_norm(m, n);
  if (cholesky_factor(m, n) != 0 || !(cholesky_rcond(m, n, norm) >= min_rcond)) return false;
  if (!invert_from_cholesky(m, n)) return false;

  for (auto& sum : sums_) sum.assign(slots, 0.0);
  // The directed form's passes may be friendly or hostile whatever the
  // base network is: the object's own scratch has room for both.
  own_ = make_work();
  own_.drops.assign(slots, 0.0);
  own_.friends.assign(slots, 0.0);
  own_.enemies.assign(slots, 0.0);
  return true;
}

laplacian_pairs::pair_work laplacian_pairs::make_work() const {
  const std::size_t slots = static_cast<std::size_t>(ties_.ties());
  pair_work w;
  w.volts.assign(static_cast<std::size_t>(n_), 0.0);
  if (hostile_) {
    w.friends.assign(slots, 0.0);
    w.enemies.assign(slots, 0.0);
  } else {
    w.drops.assign(slots, 0.0);
  }
  return w;
}

bool laplacian_pairs::add_pair(int source, int sink, double& resistance, double& fidelity) {
  if (!solve_pair(source, sink, resistance, fidelity, own_)) return false;
  add_work(own_);
  return true;
}

bool laplacian_pairs::solve_pair(int source, int sink, double& resistance, double& fidelity,
                                 pair_work& work) const {
  const std::size_t N = static_cast<std::size_t>(n_);
  const int c = ties_.component_of(source);
  work.kind = pair_work::form::nothing;
  if (ties_.component_of(sink) != c) {
    // The source's side sits at 1 volt, everything else at 0: no current.
    const double total = 0;
    resistance = 1 / total;
    if (hostile_) {
      fidelity = std::numeric_limits<double>::quiet_NaN();  // (0 - 0) / (0 + 0)
    } else {
      fidelity = 1;
      if (debug_mode > 2) console_stream_line("wo ", sink, ":", total);
    }
    return true;
  }

  const double* gs = inverse_.data() + N * source;
  const double* gt = inverse_.data() + N * sink;
  const double xt = gs[sink] - gt[sink];
  const double span = (gs[source] - gt[source]) - xt;
  if (!(span > 0) || !std::isfinite(span)) return false;
  double* v = work.volts.data();
  // With non-negative conductances every voltage lies within [0, 1]; the
  // clamp keeps rounding from putting a node beyond a terminal, where the
  // split would take it for the source or the sink. (The entries of G are
  // finite and span > 0, so no voltage is NaN.)
  const auto clamp = [](double x) { return x < 0 ? 0.0 : x > 1 ? 1.0 : x; };
  if (whole_network(c)) {
    for (std::size_t i = 0; i < N; ++i) v[i] = clamp(((gs[i] - gt[i]) - xt) / span);
  } else {
    const int* members = ties_.members(c);
    for (int a = 0; a < ties_.member_count(c); ++a) {
      const int i = members[a];
      v[i] = clamp(((gs[i] - gt[i]) - xt) / span);
    }
  }
  v[source] = 1;
  v[sink] = 0;
  finish_pair(source, sink, ties_.conductances(), sign_.data(), hostile_, resistance, fidelity,
              work);
  // Friendly: the resistance straight from G, as the table of tie flows
  // (friendly_pair_table) takes it, so that a pair's values do not depend
  // on whether it ran alone or with many.
  if (work.kind == pair_work::form::friendly) resistance = work.resistance = span;
  return true;
}

void laplacian_pairs::finish_pair(int source, int sink, const double* w, const double* sg,
                                  bool hostile, double& resistance, double& fidelity,
                                  pair_work& work) const {
  const int c = ties_.component_of(source);
  const double* v = work.volts.data();
  const int* col = ties_.columns();
  const int* members = ties_.members(c);
  const int count = ties_.member_count(c);
  work.component = c;
  work.w = w;
  if (!hostile) {
    // Inflow of the sink, summed over its ties in ascending order of the
    // other end, as the dense column sum adds them.
    const int* reverse = ties_.reverses();
    double total = 0;
    for (int e = ties_.row_begin(sink); e < ties_.row_end(sink); ++e) {
      const int j = col[e];
      if (v[sink] < v[j]) total += (v[j] - v[sink]) * w[reverse[e]];
    }
    resistance = 1 / total;
    fidelity = 1;
    if (debug_mode > 2) console_stream_line("wo ", sink, ":", total);
    // The voltage drop along every tie of the component; add_work turns
    // them into currents in one loop free of data-dependent branches (the
    // ties' directions are random and would be mispredicted half of the
    // time).
    double* drop = work.drops.data();
    if (whole_network(c)) {
      // One flat loop: short rows would cost a mispredicted exit each.
      const int* row = ties_.rows();
      const int slots = ties_.ties();
      for (int e = 0; e < slots; ++e) drop[e] = v[row[e]] - v[col[e]];
    } else {
      for (int a = 0; a < count; ++a) {
        const int i = members[a];
        const double vi = v[i];
        for (int e = ties_.row_begin(i); e < ties_.row_end(i); ++e) drop[e] = vi - v[col[e]];
      }
    }
    work.resistance = resistance;
    work.kind = pair_work::form::friendly;
    return;
  }

  // Hostile ties: the signed split over the component's ties (nodes outside
  // it carry nothing).
  double total = 0;
  split_tie_currents(ties_, c, v, w, sg, source, sink, work.friends.data(), work.enemies.data(),
                     work.split, total, fidelity);
  resistance = 1 / total;
  work.resistance = resistance;
  work.kind = pair_work::form::hostile;
}

void laplacian_pairs::add_work(const pair_work& work, int begin, int end) {
  const int c = work.component;
  const int* members = ties_.members(c);
  const int count = ties_.member_count(c);
  const double resistance = work.resistance;
  const bool weighted = 1 / resistance > 0;
  const double root = weighted ? std::sqrt(resistance) : 0;
  if (work.kind == pair_work::form::friendly) {
    const double* drop = work.drops.data();
    const double* w = work.w;
    double* plain = sums_[current_sum::friend_unit_voltage].data();
    double* by_root = sums_[current_sum::friend_unit_power].data();
    double* by_resistance = sums_[current_sum::friend_unit_current].data();
    // Every tie of the component within [begin, end), with 0 added where no
    // current runs.
    const auto add_range = [&](int from, int to) {
      from = std::max(from, begin);
      to = std::min(to, end);
      if (from >= to) return;
      if (weighted)
        add_weighted_currents(drop, w, plain, by_root, by_resistance, root, from, to);
      else
        for (int e = from; e < to; ++e) plain[e] += positive_part(drop[e]) * w[e];
    };
    if (whole_network(c)) {
      add_range(0, ties_.ties());
    } else {
      for (int a = 0; a < count; ++a)
        add_range(ties_.row_begin(members[a]), ties_.row_end(members[a]));
    }
    return;
  }
  if (work.kind != pair_work::form::hostile) return;
  const double* fr = work.friends.data();
  const double* en = work.enemies.data();
  double* const plain_f = sums_[current_sum::friend_unit_voltage].data();
  double* const plain_e = sums_[current_sum::enemy_unit_voltage].data();
  double* const root_f = sums_[current_sum::friend_unit_power].data();
  double* const root_e = sums_[current_sum::enemy_unit_power].data();
  double* const weighted_f = sums_[current_sum::friend_unit_current].data();
  double* const weighted_e = sums_[current_sum::enemy_unit_current].data();
  for (int a = 0; a < count; ++a) {
    const int i = members[a];
    const int from = std::max(ties_.row_begin(i), begin), to = std::min(ties_.row_end(i), end);
    for (int e = from; e < to; ++e) {
      plain_f[e] += fr[e];
      plain_e[e] += en[e];
      if (weighted) {
        const double fs = fr[e] * root, es = en[e] * root;
        root_f[e] += fs;
        root_e[e] += es;
        weighted_f[e] += fs * root;
        weighted_e[e] += es * root;
      }
    }
  }
}

bool laplacian_pairs::add_friendly_pairs(const int* sources, const int* sinks, std::size_t count,
                                         double* resistance, double* fidelity,
                                         const std::function<void(std::size_t)>& done) {
  if (hostile_ || !ties_.mirrored() || 2 * count < static_cast<std::size_t>(n_) ||
      friendly_pair_table::bytes_for(ties_) > friendly_pair_table::table_byte_limit)
    return false;
  const friendly_pair_table table(ties_, inverse_.data());
  return table.add_pairs(sources, sinks, count, resistance, fidelity,
                         {sums_[current_sum::friend_unit_current].data(),
                          sums_[current_sum::friend_unit_power].data(),
                          sums_[current_sum::friend_unit_voltage].data()},
                         done);
}

void laplacian_pairs::load(const current_sum_matrices& sums) {
  for (int k = 0; k < current_sum::count; ++k) {
    const double* m = sums[k]->getArray();
    for (int e = 0; e < ties_.ties(); ++e) sums_[k][e] = m[ties_.entry(e)];
  }
}

void laplacian_pairs::flush(const current_sum_matrices& sums) const {
  for (int k = 0; k < current_sum::count; ++k) {
    double* m = sums[k]->getArray();
    for (int e = 0; e < ties_.ties(); ++e) m[ties_.entry(e)] = sums_[k][e];
  }
}

}  // namespace tarnwick
