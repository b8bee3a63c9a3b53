// Conjugate gradients on the grounded Laplacian of a network read from an
// edge list (0-based, one tie per line; node 0 grounded), with the engine's
// Jacobi preconditioner against symmetric Gauss-Seidel through Eisenstat's
// split (written here), 8 unit-current pairs side by side to a relative
// residual of 1e-12, one thread: seconds per 1,000 pairs, iterations per
// solve and the ratio. The measurement behind the engine's keeping Jacobi.
//   sh tools/fix-matrix-headers.sh /usr/include/scythestat /tmp/mh
//   g++ -O2 -std=c++17 -Isrc -I/tmp/mh -Iinst/include bench/peers/cg_preconditioners.cpp
//     src/electric/sparse/conjugate_gradients.cpp -o /tmp/cgp
//   /tmp/cgp edges.txt 160
// Measured on the 100,000-node preferential attachment network
// (sparse_bench_edges("preferential", 1e5)), this machine shared: Jacobi
// 16.8 s and 37 iterations, Gauss-Seidel 20.0 s and 17 iterations per
// 1,000 pairs (15.4 s built with the engine's AVX2 clones): half the
// iterations, but its two sweeps cost twice a product.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "electric/sparse/conjugate_gradients.h"

namespace sgs {
using tarnwick::grounded_laplacian;
using tarnwick::cg_outcome;
class sgs_cg {
 public:
  // Right-hand sides solved side by side at most.
  static constexpr int block_width = 4;

  explicit sgs_cg(const grounded_laplacian& a);
  // The iterations a solve of `a` is allowed at most: 10 per unknown, plus 100.
  static int iteration_limit(const grounded_laplacian& a) {
    return static_cast<int>(std::min<long long>(10LL * a.size + 100, 1LL << 30));
  }
  // Solves A X = B for `columns` (at most block_width) right-hand sides from X = 0, each until
  // its residual norm is at most `tolerance` times that of its right-hand
  // side or `limit` iterations have run. B and X are node-major: entry
  // (i, c) at i * columns + c. `outcomes` gets one entry per column.
  void solve(const double* b, double* x, int columns, double tolerance, int limit,
             cg_outcome* outcomes);

 private:
  template <std::size_t K>
  void solve_width(const double* b, double* x, int columns, double tolerance, int limit,
                   cg_outcome* outcomes);
  const grounded_laplacian* a_;
  // Per unknown: the square root and the inverse of its diagonal entry, the end of its
  // row's lower part and the start of its upper part (the diagonal between).
  std::vector<double> root_, inverse_;
  std::vector<std::int64_t> lower_end_, upper_;
  std::vector<double> b_, r_, p_, q_, t_, w_, y_;
};

namespace {

// Backward sweep, fused with the direction's update: per row i, from the
// last, p_i = r_i + beta p_i, then t_i = (S p_i - sum_{j>i} a_ij t_j) / d_i.
// With r null the sweep solves (D+L') t = S p for the given p only.
template <std::size_t K>
void backward_sweep(const grounded_laplacian& a, const std::int64_t*,
                                        const std::int64_t* upper, const double* root, const double* inverse, const double* r, const double* beta,
                                        double* p, double* t) {
  const std::int64_t* start = a.start.data();
  const int* row = a.row.data();
  const double* value = a.value.data();
  for (int i = a.size - 1; i >= 0; --i) {
    const std::size_t at = K * static_cast<std::size_t>(i);
    double acc[K];
    if (r)
      for (std::size_t c = 0; c < K; ++c) p[at + c] = r[at + c] + beta[c] * p[at + c];
    for (std::size_t c = 0; c < K; ++c) acc[c] = root[i] * p[at + c];
    for (std::int64_t e = upper[i]; e < start[i + 1]; ++e) {
      const double w = value[e];
      const double* in = t + K * static_cast<std::size_t>(row[e]);
      for (std::size_t c = 0; c < K; ++c) acc[c] -= w * in[c];
    }
    const double d = inverse[i];
    for (std::size_t c = 0; c < K; ++c) t[at + c] = acc[c] * d;
  }
}

// Forward sweep: w_i = (S p_i - d_i t_i - sum_{j<i} a_ij w_j) / d_i, the
// product q_i = S (t_i + w_i) and each column's p'q (summed in the order of
// the unknowns). The diagonal entry ends the lower part of each row.
template <std::size_t K>
void forward_sweep(const grounded_laplacian& a,
                                       const std::int64_t* lower_end, const std::int64_t*,
                                       const double* root, const double* inverse, const double* p, const double* t,
                                       double* w, double* q, double* pq) {
  const std::int64_t* start = a.start.data();
  const int* row = a.row.data();
  const double* value = a.value.data();
  const double* diagonal = a.diagonal.data();
  for (std::size_t c = 0; c < K; ++c) pq[c] = 0;
  for (int i = 0; i < a.size; ++i) {
    const std::size_t at = K * static_cast<std::size_t>(i);
    const double d = diagonal[i], s = root[i], inv = inverse[i];
    double acc[K];
    for (std::size_t c = 0; c < K; ++c) acc[c] = s * p[at + c] - d * t[at + c];
    for (std::int64_t e = start[i]; e < lower_end[i]; ++e) {
      const double v = value[e];
      const double* in = w + K * static_cast<std::size_t>(row[e]);
      for (std::size_t c = 0; c < K; ++c) acc[c] -= v * in[c];
    }
    for (std::size_t c = 0; c < K; ++c) {
      const double wi = acc[c] * inv;
      w[at + c] = wi;
      const double qi = s * (t[at + c] + wi);
      q[at + c] = qi;
      pq[c] += p[at + c] * qi;
    }
  }
}

// Forward solve g = (D+L)^-1 b, then b^ = S g.
template <std::size_t K>
void forward_solve(const grounded_laplacian& a, const std::int64_t* lower_end,
                   const std::int64_t*, const double* root, const double* inverse, const double* b, double* g, double* out) {
  const std::int64_t* start = a.start.data();
  const int* row = a.row.data();
  const double* value = a.value.data();
  for (int i = 0; i < a.size; ++i) {
    const std::size_t at = K * static_cast<std::size_t>(i);
    double acc[K];
    for (std::size_t c = 0; c < K; ++c) acc[c] = b[at + c];
    for (std::int64_t e = start[i]; e < lower_end[i]; ++e) {
      const double v = value[e];
      const double* in = g + K * static_cast<std::size_t>(row[e]);
      for (std::size_t c = 0; c < K; ++c) acc[c] -= v * in[c];
    }
    for (std::size_t c = 0; c < K; ++c) {
      g[at + c] = acc[c] * inverse[i];
      out[at + c] = root[i] * g[at + c];
    }
  }
}

// Each column's |b - A x|^2.
template <std::size_t K>
void residual_norms(const grounded_laplacian& a, const double* b,
                                        const double* x, double* rr) {
  const std::int64_t* start = a.start.data();
  const int* row = a.row.data();
  const double* value = a.value.data();
  for (std::size_t c = 0; c < K; ++c) rr[c] = 0;
  for (int j = 0; j < a.size; ++j) {
    const std::size_t at = K * static_cast<std::size_t>(j);
    double acc[K];
    for (std::size_t c = 0; c < K; ++c) acc[c] = b[at + c];
    for (std::int64_t e = start[j]; e < start[j + 1]; ++e) {
      const double v = value[e];
      const double* in = x + K * static_cast<std::size_t>(row[e]);
      for (std::size_t c = 0; c < K; ++c) acc[c] -= v * in[c];
    }
    for (std::size_t c = 0; c < K; ++c) rr[c] += acc[c] * acc[c];
  }
}

// y += alpha p, r -= alpha q, and each column's r'r.
template <std::size_t K>
void step(std::size_t m, const double* alpha, const double* p,
                              const double* q, double* y, double* r, double* rr) {
  for (std::size_t c = 0; c < K; ++c) rr[c] = 0;
  for (std::size_t i = 0; i < m; ++i) {
    const std::size_t at = K * i;
    for (std::size_t c = 0; c < K; ++c) {
      y[at + c] += alpha[c] * p[at + c];
      const double v = r[at + c] - alpha[c] * q[at + c];
      r[at + c] = v;
      rr[c] += v * v;
    }
  }
}

}  // namespace

sgs_cg::sgs_cg(const grounded_laplacian& a) : a_(&a) {
  const std::size_t m = static_cast<std::size_t>(a.size);
  root_.resize(m);
  inverse_.resize(m);
  lower_end_.resize(m);
  upper_.resize(m);
  for (std::size_t i = 0; i < m; ++i) {
    root_[i] = std::sqrt(a.diagonal[i]);
    inverse_[i] = 1 / a.diagonal[i];
    // Rows ascend and hold their diagonal entry: the upper part starts
    // just past it.
    std::int64_t e = a.start[i];
    while (e < a.start[i + 1] && static_cast<std::size_t>(a.row[e]) < i) ++e;
    lower_end_[i] = e;
    upper_[i] = e < a.start[i + 1] && static_cast<std::size_t>(a.row[e]) == i ? e + 1 : e;
  }
}

template <std::size_t K>
void sgs_cg::solve_width(const double* b, double* x, int columns, double tolerance, int limit,
                            cg_outcome* outcomes) {
  const grounded_laplacian& a = *a_;
  const std::size_t m = static_cast<std::size_t>(a.size), used = static_cast<std::size_t>(columns);
  const std::int64_t* lower_end = lower_end_.data();
  const std::int64_t* upper = upper_.data();
  const double* root = root_.data();
  const double* inverse = inverse_.data();
  b_.assign(m * K, 0.0);
  for (std::size_t i = 0; i < m; ++i)
    for (std::size_t c = 0; c < used; ++c) b_[i * K + c] = b[i * used + c];
  r_.assign(m * K, 0.0);
  p_.assign(m * K, 0.0);
  q_.assign(m * K, 0.0);
  t_.assign(m * K, 0.0);
  w_.assign(m * K, 0.0);
  y_.assign(m * K, 0.0);
  forward_solve<K>(a, lower_end, upper, root, inverse, b_.data(), w_.data(), r_.data());
  double goal[K] = {}, rr[K] = {}, next_rr[K], pq[K], alpha[K], beta[K], checked[K];
  bool active[K];
  for (std::size_t i = 0; i < m; ++i)
    for (std::size_t c = 0; c < K; ++c) {
      goal[c] += b_[i * K + c] * b_[i * K + c];
      rr[c] += r_[i * K + c] * r_[i * K + c];
    }
  // The goal is on the residual of A x = b itself. The transformed
  // residual only says when to look: a column whose transformed residual
  // has fallen below the tolerance has its x formed and its residual
  // measured, from then on at every iteration until it meets the goal.
  double hint[K];
  int running = 0;
  for (std::size_t c = 0; c < K; ++c) {
    hint[c] = rr[c] * tolerance * tolerance;
    const double bb = goal[c];
    goal[c] *= tolerance * tolerance;
    active[c] = !(bb <= goal[c]);  // b = 0: solved at x = 0
    running += active[c];
    beta[c] = 0;
    if (c < used) outcomes[c] = cg_outcome{0, !active[c]};
  }
  for (int iteration = 1; running > 0 && iteration <= limit; ++iteration) {
    backward_sweep<K>(a, lower_end, upper, root, inverse, r_.data(), beta, p_.data(), t_.data());
    forward_sweep<K>(a, lower_end, upper, root, inverse, p_.data(), t_.data(), w_.data(), q_.data(), pq);
    for (std::size_t c = 0; c < K; ++c) {
      if (active[c] && !(pq[c] > 0)) {  // no direction left: as far as it goes
        active[c] = false;
        --running;
      }
      alpha[c] = active[c] ? rr[c] / pq[c] : 0.0;
    }
    step<K>(m, alpha, p_.data(), q_.data(), y_.data(), r_.data(), next_rr);
    bool look = false;
    for (std::size_t c = 0; c < K; ++c) {
      if (active[c] && c < used) outcomes[c].iterations = iteration;
      look = look || (active[c] && next_rr[c] <= hint[c]);
    }
    if (look) {
      backward_sweep<K>(a, lower_end, upper, root, inverse, nullptr, beta, y_.data(), w_.data());
      residual_norms<K>(a, b_.data(), w_.data(), checked);
      for (std::size_t c = 0; c < K; ++c)
        if (active[c] && next_rr[c] <= hint[c] && checked[c] <= goal[c]) {
          if (c < used) outcomes[c].converged = true;
          active[c] = false;
          --running;
        }
    }
    // A finished column keeps its y and r (alpha 0 from the next iteration
    // on); its p becomes r, so that it stays finite.
    for (std::size_t c = 0; c < K; ++c) {
      beta[c] = active[c] ? next_rr[c] / rr[c] : 0.0;
      if (active[c]) rr[c] = next_rr[c];
    }
  }
  backward_sweep<K>(a, lower_end, upper, root, inverse, nullptr, beta, y_.data(), w_.data());
  for (std::size_t i = 0; i < m; ++i)
    for (std::size_t c = 0; c < used; ++c) x[i * used + c] = w_[i * K + c];
}

void sgs_cg::solve(const double* b, double* x, int columns, double tolerance, int limit,
                      cg_outcome* outcomes) {
  // The columns are padded to the next width of 1, 2, 4, 8 or 16, so that
  // every inner loop has a trip count the compiler knows; padding columns
  // are zero and converged from the start. Each column's arithmetic is the
  // same at any width, so the width changes no result.
  if (columns <= 1)
    solve_width<1>(b, x, columns, tolerance, limit, outcomes);
  else if (columns <= 2)
    solve_width<2>(b, x, columns, tolerance, limit, outcomes);
  else if (columns <= 4)
    solve_width<4>(b, x, columns, tolerance, limit, outcomes);
  else if (columns <= 8)
    solve_width<8>(b, x, columns, tolerance, limit, outcomes);
  else
    solve_width<16>(b, x, columns, tolerance, limit, outcomes);
}

}  // namespace sgs

template <class Solver>
double run(const tarnwick::grounded_laplacian& L, int pairs, double& iterations) {
  const int K = 8;
  Solver cg(L);
  std::mt19937 rng(2);
  const std::size_t m = L.size;
  std::vector<double> B(m * K), X(m * K);
  tarnwick::cg_outcome out[16];
  long its = 0;
  const auto t0 = std::chrono::steady_clock::now();
  for (int s = 0; s < pairs; s += K) {
    std::fill(B.begin(), B.end(), 0.0);
    for (int c = 0; c < K; ++c) {
      const std::size_t u = rng() % m, v = (u + 1 + rng() % (m - 1)) % m;
      B[u * K + c] = 1;
      B[v * K + c] = -1;
    }
    cg.solve(B.data(), X.data(), K, 1e-12, 100000, out);
    for (int c = 0; c < K; ++c) its += out[c].iterations;
  }
  iterations = static_cast<double>(its) / pairs;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() * 1000.0 / pairs;
}

int main(int argc, char** argv) {
  if (argc < 2) return 1;
  FILE* f = std::fopen(argv[1], "r");
  if (!f) return 1;
  const int pairs = argc > 2 ? std::atoi(argv[2]) : 160;
  int a, b, n = 0;
  std::vector<std::pair<int, int>> e;
  while (std::fscanf(f, "%d %d", &a, &b) == 2) {
    e.push_back({a, b});
    n = std::max(n, std::max(a, b) + 1);
  }
  std::fclose(f);
  std::vector<std::vector<int>> adj(n);
  for (auto& p : e) {
    adj[p.first].push_back(p.second);
    adj[p.second].push_back(p.first);
  }
  for (auto& v : adj) std::sort(v.begin(), v.end());
  tarnwick::grounded_laplacian L;
  L.index.assign(n, -1);
  for (int i = 1; i < n; ++i) L.index[i] = L.size++;
  L.start.push_back(0);
  for (int i = 1; i < n; ++i) {
    bool placed = false;
    const double d = adj[i].size();
    for (int j : adj[i]) {
      if (!placed && j > i) {
        L.row.push_back(L.index[i]);
        L.value.push_back(d);
        placed = true;
      }
      if (j == 0) continue;
      L.row.push_back(L.index[j]);
      L.value.push_back(-1);
    }
    if (!placed) {
      L.row.push_back(L.index[i]);
      L.value.push_back(d);
    }
    L.diagonal.push_back(d);
    L.start.push_back(static_cast<std::int64_t>(L.row.size()));
  }
  double it_j = 0, it_g = 0;
  const double t_j = run<tarnwick::jacobi_cg>(L, pairs, it_j);
  const double t_g = run<sgs::sgs_cg>(L, pairs, it_g);
  std::printf("n %d: Jacobi %.2f s per 1000 pairs (%.1f iterations) | Gauss-Seidel %.2f s (%.1f iterations) | ratio %.3f\n",
              n, t_j, it_j, t_g, it_g, t_j / t_g);
}
