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

#include "electric/electric_internal.h"
#include "electric/resistance_internal.h"
#include "core/console.h"

// dpotrf_ and dpotri_ (Cholesky factorisation and inverse) come with the
// matrix library's LAPACK declarations.
using scythe::lapack::dpotrf_;
using scythe::lapack::dpotri_;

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

// max(d, 0) without a branch, exactly: for d > 0, (d + d) / 2 is d (no
// overflow: voltage differences lie within [-1, 1]); otherwise d + |d| is 0.
// So positive_part(v[i] - v[j]) * w is the current the dense loop sets
// where v[j] < v[i], and +0 elsewhere.
inline double positive_part(double d) { return 0.5 * (d + std::fabs(d)); }

// Over the ties e in [begin, end) with voltage drop d[e]: current
// c = max(d, 0) * w, plain += c, by_root += c * root, by_resistance +=
// (c * root) * root. Two ties at a time where SSE2 is there (the same IEEE
// operations, so the same values as the scalar form).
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

  row_start_.assign(N + 1, 0);
  column_.clear();
  conductance_.clear();
  sign_.clear();
  for (std::size_t i = 0; i < N; ++i) {
    for (std::size_t j = 0; j < N; ++j)
      if (w[i + N * j] > 0) {
        column_.push_back(static_cast<int>(j));
        conductance_.push_back(w[i + N * j]);
        sign_.push_back(s[i + N * j]);
      }
    row_start_[i + 1] = static_cast<int>(column_.size());
  }
  const std::size_t slots = column_.size();
  row_of_.resize(slots);
  for (std::size_t i = 0; i < N; ++i)
    for (int e = row_start_[i]; e < row_start_[i + 1]; ++e) row_of_[e] = static_cast<int>(i);
  reverse_.assign(slots, 0);
  for (std::size_t i = 0; i < N; ++i)
    for (int e = row_start_[i]; e < row_start_[i + 1]; ++e) {
      const int j = column_[e];
      const auto first = column_.begin() + row_start_[j], last = column_.begin() + row_start_[j + 1];
      reverse_[e] = static_cast<int>(std::lower_bound(first, last, static_cast<int>(i)) -
                                     column_.begin());
    }

  // Components, each node's members listed in ascending index order.
  component_.assign(N, -1);
  std::vector<std::vector<int>> groups;
  std::vector<int> queue;
  for (int root = 0; root < n; ++root) {
    if (component_[root] >= 0) continue;
    const int c = static_cast<int>(groups.size());
    queue.assign(1, root);
    component_[root] = c;
    for (std::size_t head = 0; head < queue.size(); ++head)
      for (int e = row_start_[queue[head]]; e < row_start_[queue[head] + 1]; ++e)
        if (component_[column_[e]] < 0) {
          component_[column_[e]] = c;
          queue.push_back(column_[e]);
        }
    std::sort(queue.begin(), queue.end());
    groups.push_back(queue);
  }
  members_start_.assign(1, 0);
  members_.clear();
  for (const auto& g : groups) {
    members_.insert(members_.end(), g.begin(), g.end());
    members_start_.push_back(static_cast<int>(members_.size()));
  }

  // M = L + sum_C (alpha_C / |C|) 1_C 1_C', alpha_C the mean weighted degree
  // of C (1 for a single node), so that the added block is of the scale of
  // the Laplacian. M is positive definite; factorise and invert it.
  inverse_.assign(N * N, 0.0);
  block_.clear();
  double* m = inverse_.data();
  for (std::size_t i = 0; i < N; ++i) {
    double degree = 0;
    for (int e = row_start_[i]; e < row_start_[i + 1]; ++e) {
      degree += conductance_[e];
      m[i + N * column_[e]] = -conductance_[e];
    }
    m[i + N * i] = degree;
  }
  for (std::size_t c = 0; c + 1 < members_start_.size(); ++c) {
    const int first = members_start_[c], last = members_start_[c + 1];
    const double size = last - first;
    double total_degree = 0;
    for (int a = first; a < last; ++a) total_degree += m[members_[a] * (N + 1)];
    const double alpha = total_degree > 0 ? total_degree / size : 1.0;
    block_.push_back(alpha / size);
    for (int a = first; a < last; ++a)
      for (int b = first; b < last; ++b) m[members_[a] + N * members_[b]] += alpha / size;
  }
  const double norm = one_norm(m, n);
  int info = 0;
  dpotrf_("L", &n, m, &n, &info);
  if (info != 0 || !(cholesky_rcond(m, n, norm) >= min_rcond)) return false;
  dpotri_("L", &n, m, &n, &info);
  if (info != 0) return false;
  for (std::size_t j = 0; j < N; ++j)
    for (std::size_t i = 0; i < j; ++i) m[i + N * j] = m[j + N * i];
  for (std::size_t k = 0; k < N * N; ++k)
    if (!std::isfinite(m[k])) return false;

  for (auto& sum : sums_) sum.assign(slots, 0.0);
  volts_.assign(N, 0.0);
  drops_.assign(slots, 0.0);
  friends_.assign(slots, 0.0);
  enemies_.assign(slots, 0.0);
  order_.reserve(N);
  return true;
}

bool laplacian_pairs::add_pair(int source, int sink, double& resistance, double& fidelity) {
  const std::size_t N = static_cast<std::size_t>(n_);
  const int c = component_[source];
  if (component_[sink] != c) {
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
  double* v = volts_.data();
  const int first = members_start_[c], last = members_start_[c + 1];
  // With non-negative conductances every voltage lies within [0, 1]; the
  // clamp keeps rounding from putting a node beyond a terminal, where the
  // split would take it for the source or the sink. (The entries of G are
  // finite and span > 0, so no voltage is NaN.)
  const auto clamp = [](double x) { return x < 0 ? 0.0 : x > 1 ? 1.0 : x; };
  if (last - first == n_) {
    for (std::size_t i = 0; i < N; ++i) v[i] = clamp(((gs[i] - gt[i]) - xt) / span);
  } else {
    for (int a = first; a < last; ++a) {
      const int i = members_[a];
      v[i] = clamp(((gs[i] - gt[i]) - xt) / span);
    }
  }
  v[source] = 1;
  v[sink] = 0;
  return finish_pair(source, sink, conductance_.data(), sign_.data(), hostile_, resistance,
                     fidelity);
}

bool laplacian_pairs::finish_pair(int source, int sink, const double* w, const double* sg,
                                  bool hostile, double& resistance, double& fidelity) {
  const int c = component_[source];
  const int first = members_start_[c], last = members_start_[c + 1];
  const double* v = volts_.data();
  const int* col = column_.data();
  double total;
  if (!hostile) {
    // Inflow of the sink, summed over its ties in ascending order of the
    // other end, as the dense column sum adds them.
    total = 0;
    for (int e = row_start_[sink]; e < row_start_[sink + 1]; ++e) {
      const int j = col[e];
      if (v[sink] < v[j]) total += (v[j] - v[sink]) * w[reverse_[e]];
    }
    resistance = 1 / total;
    fidelity = 1;
    if (debug_mode > 2) console_stream_line("wo ", sink, ":", total);
    const bool weighted = 1 / resistance > 0;
    const double root = weighted ? std::sqrt(resistance) : 0;
    double* plain = sums_[2].data();
    double* by_root = sums_[4].data();
    double* by_resistance = sums_[0].data();
    // Every tie of the component, with 0 added where no current runs: first
    // the voltage drop along each tie, then the currents and sums in one
    // loop free of data-dependent branches (the ties' directions are random
    // and would be mispredicted half of the time).
    double* drop = drops_.data();
    if (last - first == n_) {
      // One flat loop: short rows would cost a mispredicted exit each.
      const int* row = row_of_.data();
      for (int e = 0; e < row_start_[n_]; ++e) drop[e] = v[row[e]] - v[col[e]];
    } else {
      for (int a = first; a < last; ++a) {
        const int i = members_[a];
        const double vi = v[i];
        for (int e = row_start_[i]; e < row_start_[i + 1]; ++e) drop[e] = vi - v[col[e]];
      }
    }
    const auto add_range = [&](int begin, int end) {
      if (weighted)
        add_weighted_currents(drop, w, plain, by_root, by_resistance, root, begin, end);
      else
        for (int e = begin; e < end; ++e) plain[e] += positive_part(drop[e]) * w[e];
    };
    if (last - first == n_) {
      add_range(0, row_start_[n_]);
    } else {
      for (int a = first; a < last; ++a)
        add_range(row_start_[members_[a]], row_start_[members_[a] + 1]);
    }
    return true;
  }

  // Hostile ties: the split of the dense routine over the ties only. Nodes
  // outside the component carry nothing and would be skipped there.
  double* fr = friends_.data();
  double* en = enemies_.data();
  for (int a = first; a < last; ++a) {
    const int i = members_[a];
    const double vi = v[i];
    for (int e = row_start_[i]; e < row_start_[i + 1]; ++e) {
      fr[e] = positive_part(vi - v[col[e]]) * w[e];
      en[e] = 0;
    }
  }
  // Descending voltage, equal voltages in ascending node order; sorted by
  // value rather than through the node index.
  keyed_.clear();
  for (int a = first; a < last; ++a) keyed_.push_back({-v[members_[a]], members_[a]});
  std::sort(keyed_.begin(), keyed_.end());
  order_.clear();
  for (const auto& k : keyed_) order_.push_back(k.second);
  const std::size_t count = order_.size();
  // As the dense split does: the source first and the sink last.
  move_terminals_to_ends(order_, source, sink);
  const int bottom = order_[count - 1];
  const auto inflow = [&](int g, double& p, double& q) {
    p = 0;
    q = 0;
    for (int e = row_start_[g]; e < row_start_[g + 1]; ++e) {
      p += fr[reverse_[e]];
      q += en[reverse_[e]];
    }
  };
  double f = 0, unused = 0;
  inflow(bottom, f, unused);
  for (std::size_t k = 0; k + 1 < count; ++k) {
    const int g = order_[k];
    double h;
    if (k == 0) {
      if (!(f > 0)) continue;
      h = 1;
    } else {
      double p, q;
      inflow(g, p, q);
      if (!(p + q > 0)) continue;
      h = p / (p + q);
    }
    for (int e = row_start_[g]; e < row_start_[g + 1]; ++e) {
      const double t = fr[e] + en[e], s = sg[e];
      const double wf = h * t, u = (1 - h) * t;
      fr[e] = 0.5 * (1 + s) * wf + 0.5 * (1 - s) * u;
      en[e] = 0.5 * (1 - s) * wf + 0.5 * (1 + s) * u;
    }
  }
  double p, q;
  inflow(bottom, p, q);
  total = p + q;
  fidelity = (p - q) / (p + q);
  resistance = 1 / total;
  const bool weighted = 1 / resistance > 0;
  const double root = weighted ? std::sqrt(resistance) : 0;
  double* const plain_f = sums_[2].data();
  double* const plain_e = sums_[3].data();
  double* const root_f = sums_[4].data();
  double* const root_e = sums_[5].data();
  double* const weighted_f = sums_[0].data();
  double* const weighted_e = sums_[1].data();
  for (int a = first; a < last; ++a) {
    const int i = members_[a];
    for (int e = row_start_[i]; e < row_start_[i + 1]; ++e) {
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
  return true;
}

void laplacian_pairs::load(dense_matrix* const sums[6]) {
  const std::size_t N = static_cast<std::size_t>(n_);
  for (int k = 0; k < 6; ++k) {
    const double* m = sums[k]->getArray();
    for (std::size_t i = 0; i < N; ++i)
      for (int e = row_start_[i]; e < row_start_[i + 1]; ++e)
        sums_[k][e] = m[i + N * column_[e]];
  }
}

void laplacian_pairs::flush(dense_matrix* const sums[6]) const {
  const std::size_t N = static_cast<std::size_t>(n_);
  for (int k = 0; k < 6; ++k) {
    double* m = sums[k]->getArray();
    for (std::size_t i = 0; i < N; ++i)
      for (int e = row_start_[i]; e < row_start_[i + 1]; ++e)
        m[i + N * column_[e]] = sums_[k][e];
  }
}

}  // namespace tarnwick
