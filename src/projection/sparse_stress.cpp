#include "projection/sparse_stress.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <utility>

#if defined(__SSE2__)
#include <xmmintrin.h>
#define TARNWICK_SPARSE_FOUR_LANES 1
#endif

#include "core/console.h"
#include "core/threads.h"
#include "projection/pivot_mds.h"

namespace tarnwick {
namespace layout {

namespace {

// The most pivots of the pivot MDS start (the first ones): up to 200, as
// many as keep its cost (nodes x pivots^2 / 2) near 5e8 steps.
int start_pivots(int c) {
  return static_cast<int>(std::max(50.0, std::min(200.0, std::sqrt(1e9 / std::max(c, 1)))));
}
// Nodes per chunk of the threaded pivot terms: fixed, so the chunks do not
// depend on the thread count.
constexpr std::size_t chunk_nodes = 2048;

// One node's tie terms: partner and inverse target distance, each pair once
// per end (parallel ties merged: the shortest, or the exact target when one
// of them has it).
struct tie_terms {
  std::vector<int> offsets, nodes;
  std::vector<double> inverse;
};

tie_terms merged_ties(const adjacency& g) {
  tie_terms t;
  t.offsets.assign(static_cast<std::size_t>(g.n) + 1, 0);
  std::vector<std::pair<int, double>> row;
  std::vector<char> exact_row;
  for (int i = 0; i < g.n; ++i) {
    row.clear();
    for (int p = g.offsets[i]; p < g.offsets[i + 1]; ++p) {
      // Exact targets sort as negative lengths, ahead of the others.
      const bool exact = !g.exact.empty() && g.exact[p];
      row.emplace_back(g.nodes[p], exact ? -g.lengths[p] : g.lengths[p]);
    }
    std::sort(row.begin(), row.end());
    for (std::size_t a = 0; a < row.size(); ++a) {
      if (a > 0 && row[a].first == row[a - 1].first) continue;
      t.nodes.push_back(row[a].first);
      t.inverse.push_back(1.0 / std::fabs(row[a].second));
    }
    t.offsets[i + 1] = static_cast<int>(t.nodes.size());
  }
  return t;
}

// The pivot terms, node-major with k_padded columns (padding: weight 0).
struct pivot_terms {
  int k = 0, k_padded = 0;
  std::vector<int> pivots;
  std::vector<float> target, weight;
};

// The pivots: the first k nodes by `rank` (lowest first), or without a rank
// by a fixed pseudo-random order (spread pivots serve the pivot terms far
// better than the farthest-first ones, which sit on the rim). Fills `rows`
// with the distances from each pivot, row p at p*c.
std::vector<int> choose_pivots(const adjacency& g, int k, const std::vector<int>& rank,
                               std::vector<double>& rows) {
  const std::size_t C = static_cast<std::size_t>(g.n);
  std::vector<int> order(C);
  for (std::size_t j = 0; j < C; ++j) order[j] = static_cast<int>(j);
  if (!rank.empty()) {
    std::partial_sort(order.begin(), order.begin() + k, order.end(),
                      [&rank](int a, int b) { return rank[a] < rank[b] || (rank[a] == rank[b] && a < b); });
  } else {
    std::uint32_t state = 20240607u;
    for (std::size_t j = 0; j < static_cast<std::size_t>(k); ++j) {
      state = state * 1664525u + 1013904223u;
      const std::size_t pick = j + static_cast<std::size_t>(state >> 8) % (C - j);
      std::swap(order[j], order[pick]);
    }
  }
  const std::vector<int> pivots(order.begin(), order.begin() + k);
  std::vector<double> dist(C);
  std::vector<int> queue;
  queue.reserve(C);
  rows.assign(C * static_cast<std::size_t>(k), 0.0);
  for (int p = 0; p < k; ++p) {
    distances_from(g, pivots[p], dist, queue);
    std::copy(dist.begin(), dist.end(), rows.begin() + static_cast<std::ptrdiff_t>(p * C));
    poll_interrupt();
  }
  return pivots;
}

pivot_terms build_pivot_terms(const adjacency& g, const tie_terms& ties, const std::vector<int>& pivots,
                              const std::vector<double>& rows) {
  const std::size_t C = static_cast<std::size_t>(g.n);
  pivot_terms t;
  t.k = static_cast<int>(pivots.size());
  t.k_padded = (t.k + 3) / 4 * 4;
  t.pivots = pivots;
  const std::size_t K = static_cast<std::size_t>(t.k_padded);
  // Regions: each node to its nearest pivot (the first on a draw); per
  // pivot the sorted distances of its region's nodes.
  std::vector<std::vector<double>> region(t.k);
  for (std::size_t j = 0; j < C; ++j) {
    int best = 0;
    for (int p = 1; p < t.k; ++p)
      if (rows[p * C + j] < rows[best * C + j]) best = p;
    region[best].push_back(rows[best * C + j]);
  }
  for (auto& r : region) std::sort(r.begin(), r.end());
  std::vector<int> pivot_of(C, -1);
  for (int p = 0; p < t.k; ++p) pivot_of[pivots[p]] = p;
  t.target.assign(C * K, 1.0f);
  t.weight.assign(C * K, 0.0f);
  const chunk_plan plan(C, chunk_nodes);
  parallel_chunks(
      plan, 0, [] { return 0; },
      [&](std::size_t begin, std::size_t end, int&) {
        for (std::size_t i = begin; i < end; ++i) {
          float* target = t.target.data() + i * K;
          float* weight = t.weight.data() + i * K;
          for (int p = 0; p < t.k; ++p) {
            const double d = rows[p * C + i];
            if (!(d > 0)) continue;
            const std::vector<double>& r = region[p];
            const double s =
                static_cast<double>(std::upper_bound(r.begin(), r.end(), d / 2) - r.begin());
            target[p] = static_cast<float>(d);
            weight[p] = static_cast<float>(std::max(1.0, s) / (d * d));
          }
          // A pivot that is also a tie partner speaks through the tie.
          for (int q = ties.offsets[i]; q < ties.offsets[i + 1]; ++q)
            if (pivot_of[ties.nodes[q]] >= 0) weight[pivot_of[ties.nodes[q]]] = 0.0f;
        }
      },
      [](std::size_t, int&) {});
  return t;
}

// The pivot terms' part of one node's update: weighted sum of the places
// asked for (acc, d entries), the weight total and the stress, from the node
// at xi and the pivots at px (coordinate-major, k_padded per coordinate).
template <int D>
void pivot_pull(const float* target, const float* weight, const float* px, int kp, int dims,
                const double* xi, double* acc, double& total, double& stress) {
  const int d = D > 0 ? D : dims;
  int p = 0;
#ifdef TARNWICK_SPARSE_FOUR_LANES
  if constexpr (D > 0) {
    __m128 x[D], a[D];
    for (int l = 0; l < D; ++l) {
      x[l] = _mm_set1_ps(static_cast<float>(xi[l]));
      a[l] = _mm_setzero_ps();
    }
    __m128 w_sum = _mm_setzero_ps(), s_sum = _mm_setzero_ps();
    const __m128 half = _mm_set1_ps(0.5f), three_halves = _mm_set1_ps(1.5f),
                 tiny = _mm_set1_ps(1e-30f);
    for (; p + 3 < kp; p += 4) {
      const __m128 t = _mm_loadu_ps(target + p), w = _mm_loadu_ps(weight + p);
      __m128 xp[D], e[D];
      __m128 r2 = _mm_setzero_ps();
      for (int l = 0; l < D; ++l) {
        xp[l] = _mm_loadu_ps(px + l * kp + p);
        e[l] = _mm_sub_ps(x[l], xp[l]);
        r2 = _mm_add_ps(r2, _mm_mul_ps(e[l], e[l]));
      }
      // 1 / r from the hardware estimate and one Newton step; 0 where the
      // node sits on the pivot.
      __m128 y = _mm_rsqrt_ps(r2);
      y = _mm_mul_ps(y, _mm_sub_ps(three_halves, _mm_mul_ps(_mm_mul_ps(half, r2), _mm_mul_ps(y, y))));
      y = _mm_and_ps(_mm_cmpgt_ps(r2, tiny), y);
      const __m128 r = _mm_mul_ps(r2, y);
      const __m128 q = _mm_mul_ps(w, _mm_mul_ps(t, y));
      for (int l = 0; l < D; ++l)
        a[l] = _mm_add_ps(a[l], _mm_add_ps(_mm_mul_ps(w, xp[l]), _mm_mul_ps(q, e[l])));
      const __m128 miss = _mm_sub_ps(r, t);
      w_sum = _mm_add_ps(w_sum, w);
      s_sum = _mm_add_ps(s_sum, _mm_mul_ps(w, _mm_mul_ps(miss, miss)));
    }
    float lanes[4];
    for (int l = 0; l < D; ++l) {
      _mm_storeu_ps(lanes, a[l]);
      acc[l] += (static_cast<double>(lanes[0]) + lanes[1]) + (static_cast<double>(lanes[2]) + lanes[3]);
    }
    _mm_storeu_ps(lanes, w_sum);
    total += (static_cast<double>(lanes[0]) + lanes[1]) + (static_cast<double>(lanes[2]) + lanes[3]);
    _mm_storeu_ps(lanes, s_sum);
    stress += (static_cast<double>(lanes[0]) + lanes[1]) + (static_cast<double>(lanes[2]) + lanes[3]);
  }
#endif
  for (; p < kp; ++p) {
    const double w = weight[p];
    if (w == 0) continue;
    const double t = target[p];
    double r2 = 0;
    for (int l = 0; l < d; ++l) {
      const double e = xi[l] - px[l * kp + p];
      r2 += e * e;
    }
    const double r = std::sqrt(r2);
    const double q = r > 0 ? w * t / r : 0;
    for (int l = 0; l < d; ++l) {
      const double xp = px[l * kp + p];
      acc[l] += w * xp + q * (xi[l] - xp);
    }
    total += w;
    stress += w * (r - t) * (r - t);
  }
}

class sparse_sweeper {
 public:
  sparse_sweeper(const tie_terms& ties, const pivot_terms& pivots, int c, int d, std::vector<double>& x)
      : ties_(ties), piv_(pivots), c_(static_cast<std::size_t>(c)), d_(d), x_(x),
        px_(static_cast<std::size_t>(pivots.k_padded) * d, 0.0f),
        pull_(c_ * static_cast<std::size_t>(d + 1)) {}

  // One sweep; returns its stress (tie terms once per pair, pivot terms
  // once per node and pivot), measured on the way.
  double sweep() {
    const int kp = piv_.k_padded;
    for (int l = 0; l < d_; ++l)
      for (int p = 0; p < piv_.k; ++p)
        px_[static_cast<std::size_t>(l) * kp + p] = static_cast<float>(x_[l * c_ + piv_.pivots[p]]);
    double stress = 0;
    const chunk_plan plan(c_, chunk_nodes);
    parallel_chunks(
        plan, 0, [] { return 0.0; },
        [&](std::size_t begin, std::size_t end, double& part) {
          part = 0;
          std::vector<double> xi(d_);
          for (std::size_t i = begin; i < end; ++i) {
            for (int l = 0; l < d_; ++l) xi[l] = x_[l * c_ + i];
            double* out = pull_.data() + i * (d_ + 1);
            std::fill(out, out + d_ + 1, 0.0);
            const float* t = piv_.target.data() + i * kp;
            const float* w = piv_.weight.data() + i * kp;
            switch (d_) {
              case 1: pivot_pull<1>(t, w, px_.data(), kp, d_, xi.data(), out, out[d_], part); break;
              case 2: pivot_pull<2>(t, w, px_.data(), kp, d_, xi.data(), out, out[d_], part); break;
              case 3: pivot_pull<3>(t, w, px_.data(), kp, d_, xi.data(), out, out[d_], part); break;
              default: pivot_pull<0>(t, w, px_.data(), kp, d_, xi.data(), out, out[d_], part);
            }
          }
        },
        [&](std::size_t, double& part) { stress += part; });
    // The tie terms, node by node in order.
    std::vector<double> xi(d_), acc(d_);
    double tie_stress = 0;
    for (std::size_t i = 0; i < c_; ++i) {
      const double* pull = pull_.data() + i * (d_ + 1);
      double total = pull[d_];
      for (int l = 0; l < d_; ++l) {
        xi[l] = x_[l * c_ + i];
        acc[l] = pull[l];
      }
      for (int q = ties_.offsets[i]; q < ties_.offsets[i + 1]; ++q) {
        const std::size_t j = static_cast<std::size_t>(ties_.nodes[q]);
        const double t = ties_.inverse[q];
        double r2 = 0;
        for (int l = 0; l < d_; ++l) {
          const double e = xi[l] - x_[l * c_ + j];
          r2 += e * e;
        }
        const double r = std::sqrt(r2);
        const double s = r > 0 ? t / r : 0;
        const double w = t * t;
        for (int l = 0; l < d_; ++l) {
          const double xj = x_[l * c_ + j];
          acc[l] += w * xj + s * (xi[l] - xj);
        }
        total += w;
        const double e = 1 - t * r;
        tie_stress += e * e;
      }
      if (total > 0)
        for (int l = 0; l < d_; ++l) x_[l * c_ + i] = acc[l] / total;
    }
    return stress + tie_stress / 2;
  }

 private:
  const tie_terms& ties_;
  const pivot_terms& piv_;
  const std::size_t c_;
  const int d_;
  std::vector<double>& x_;
  std::vector<float> px_;
  // Per node: the pivot terms' weighted sum (d entries) and weight total.
  std::vector<double> pull_;
};

// Scales x by the s that makes the stress of all terms smallest and returns
// that stress (x left alone when every term's nodes coincide).
double rescale(const tie_terms& ties, const pivot_terms& piv, int c, int d, std::vector<double>& x) {
  const std::size_t C = static_cast<std::size_t>(c);
  const std::size_t K = static_cast<std::size_t>(piv.k_padded);
  double along = 0, square = 0, constant = 0;
  auto distance = [&](std::size_t i, std::size_t j) {
    double r2 = 0;
    for (int l = 0; l < d; ++l) {
      const double e = x[l * C + i] - x[l * C + j];
      r2 += e * e;
    }
    return std::sqrt(r2);
  };
  for (std::size_t i = 0; i < C; ++i) {
    for (int q = ties.offsets[i]; q < ties.offsets[i + 1]; ++q) {
      const double t = ties.inverse[q], r = distance(i, static_cast<std::size_t>(ties.nodes[q]));
      along += 0.5 * t * r;
      square += 0.5 * t * t * r * r;
      constant += 0.5;
    }
    for (int p = 0; p < piv.k; ++p) {
      const double w = piv.weight[i * K + p];
      if (w == 0) continue;
      const double t = piv.target[i * K + p];
      const double r = distance(i, static_cast<std::size_t>(piv.pivots[p]));
      along += w * t * r;
      square += w * r * r;
      constant += w * t * t;
    }
  }
  if (!(square > 0) || !std::isfinite(square)) return constant;
  const double s = along / square;
  for (double& e : x) e *= s;
  return constant - along * along / square;
}

}  // namespace

majorization_outcome sparse_stress(const adjacency& g, int d, std::vector<double>& x,
                                   const sparse_stress_options& options) {
  majorization_outcome out;
  const int c = g.n;
  if (c < 2) {
    out.converged = true;
    return out;
  }
  const int k = std::max(1, std::min(options.pivots, c));
  const tie_terms ties = merged_ties(g);
  pivot_terms piv;
  {
    std::vector<double> rows;
    const std::vector<int> pivots = choose_pivots(g, k, options.rank, rows);
    if (!options.use_start) {
      // The first m rows of `rows` are those of the first m pivots.
      x = pivot_mds_from_rows(rows, std::min(k, start_pivots(c)), c, d);
    }
    piv = build_pivot_terms(g, ties, pivots, rows);
  }
  double stress = rescale(ties, piv, c, d, x);
  double terms = 0.5 * static_cast<double>(ties.nodes.size());
  for (float w : piv.weight) terms += w > 0 ? 1 : 0;
  const double exact = 1e-16 * terms;
  if (!(stress > exact)) {
    out.converged = stress <= exact;
    return out;
  }
  sparse_sweeper s(ties, piv, c, d, x);
  double before = stress;
  while (out.sweeps < options.sweep_limit) {
    const double now = s.sweep();
    ++out.sweeps;
    if (options.after_sweep) options.after_sweep(out.sweeps, now);
    if (!std::isfinite(now)) break;
    // A sweep measures the pivot terms at the positions it starts from, so
    // the first sweep measures the start, and each later one the sweep
    // before it.
    if ((out.sweeps > 1 && std::fabs(before - now) < options.tolerance * before) || now <= exact) {
      out.converged = true;
      break;
    }
    before = now;
    poll_interrupt();
  }
  return out;
}

double sparse_stress_bytes(double c, double slots, int k, int d) {
  const double kp = (k + 3) / 4 * 4;
  // Distance rows (doubles) while the terms are built, the terms (two floats
  // per node and pivot), the merged ties, the sweep's pulls and the layout.
  const double build = 8.0 * k * c + 8.0 * kp * c;
  const double mds = 8.0 * std::min(k, start_pivots(static_cast<int>(c))) * c;
  return std::max(build, mds + 8.0 * k * c) + 12.0 * slots + 8.0 * (d + 1) * c + 16.0 * d * c;
}

}  // namespace layout
}  // namespace tarnwick
