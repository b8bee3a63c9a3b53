// Estimated resistance sums (see tarnwick/sparse_estimates.h). The probes
// of one chunk are solved side by side on the grounded Laplacian; a solve
// of L x = z - mean(z) per component, shifted to mean 0, is L+ z.
#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "core/threads.h"
#include "electric/sparse/conjugate_gradients.h"
#include "electric/sparse/sparse_laplacian.h"
#include "electric/sparse/sparse_ties.h"
#include "tarnwick/sparse_estimates.h"

namespace tarnwick {
namespace {

// Probes solved side by side: one chunk, and the unit the probe count
// rounds to.
constexpr int probe_chunk = 4;
constexpr int first_round = 32;
// The normal quantile of a two-sided 95% interval.
constexpr double z95 = 1.959963984540054;

// The normal quantile q with P(|Z| > q) = tail, by bisection on erfc.
double two_sided_quantile(double tail) {
  double low = 0, high = 40;
  for (int k = 0; k < 200; ++k) {
    const double mid = (low + high) / 2;
    (std::erfc(mid / std::sqrt(2.0)) > tail ? low : high) = mid;
  }
  return (low + high) / 2;
}

// A well-mixed 64-bit hash (splitmix64's finaliser): the sign of node i in
// probe k is one bit of hash(seed, k, i), so that it does not depend on
// which chunk or thread draws it.
std::uint64_t mix(std::uint64_t x) {
  x += 0x9e3779b97f4a7c15ULL;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
  return x ^ (x >> 31);
}

double probe_sign(std::uint64_t seed, std::int64_t probe, int node) {
  const std::uint64_t h =
      mix(mix(seed ^ mix(static_cast<std::uint64_t>(probe))) + static_cast<std::uint64_t>(node));
  return (h >> 63) ? 1.0 : -1.0;
}

// The network's fixed parts: degrees, the control variate's diagonal.
struct estimate_system {
  const tie_graph& g;
  const grounded_laplacian& a;
  std::vector<double> degree, m_diagonal;
  estimate_system(const tie_graph& graph, const grounded_laplacian& lap) : g(graph), a(lap) {
    const int n = g.nodes();
    const int* column = g.columns();
    const double* w = g.conductances();
    degree.assign(static_cast<std::size_t>(n), 0.0);
    for (int i = 0; i < n; ++i)
      for (int e = g.row_begin(i); e < g.row_end(i); ++e) degree[i] += w[e];
    m_diagonal.assign(static_cast<std::size_t>(n), 0.0);
    for (int i = 0; i < n; ++i) {
      if (!(degree[i] > 0)) continue;
      double s = 0;
      for (int e = g.row_begin(i); e < g.row_end(i); ++e) s += w[e] * w[e] / degree[column[e]];
      m_diagonal[i] = 1 / degree[i] + s / (degree[i] * degree[i]);
    }
  }
  // out = D^-1 A in over the nodes (0 where a node has no ties).
  void walk(const double* in, double* out) const {
    const int* column = g.columns();
    const double* w = g.conductances();
    for (int i = 0; i < g.nodes(); ++i) {
      double s = 0;
      for (int e = g.row_begin(i); e < g.row_end(i); ++e) s += w[e] * in[column[e]];
      out[i] = degree[i] > 0 ? s / degree[i] : 0.0;
    }
  }
};

// One buffer: the CG and its vectors, and one chunk's sums.
struct probe_partial {
  explicit probe_partial(const estimate_system& s)
      : cg(s.a),
        e1(static_cast<std::size_t>(s.g.nodes())),
        e2(e1.size()),
        t1(static_cast<std::size_t>(s.g.components())),
        t2(t1.size()) {}
  jacobi_cg cg;
  std::vector<double> b, x, z, u, t, mz, node_x, mean;
  std::vector<double> e1, e2;  // per node: sum of the samples and of their squares
  std::vector<double> t1, t2;  // per component: of the probes' trace samples
  std::int64_t iterations = 0;
  int unconverged = 0;
};

// Probes [begin, end) (at most probe_chunk) into `part`.
void run_probes(const estimate_system& s, std::uint64_t seed, std::int64_t begin,
                std::int64_t end, double tolerance, probe_partial& part) {
  const tie_graph& g = s.g;
  const grounded_laplacian& a = s.a;
  const int n = g.nodes(), C = g.components();
  const std::size_t K = static_cast<std::size_t>(end - begin), m = static_cast<std::size_t>(a.size);
  std::fill(part.e1.begin(), part.e1.end(), 0.0);
  std::fill(part.e2.begin(), part.e2.end(), 0.0);
  std::fill(part.t1.begin(), part.t1.end(), 0.0);
  std::fill(part.t2.begin(), part.t2.end(), 0.0);
  part.iterations = 0;
  part.unconverged = 0;
  part.z.assign(static_cast<std::size_t>(n) * K, 0.0);
  part.b.assign(m * K, 0.0);
  part.x.assign(m * K, 0.0);
  part.mean.assign(static_cast<std::size_t>(C), 0.0);
  for (std::size_t q = 0; q < K; ++q) {
    double* z = part.z.data() + static_cast<std::size_t>(n) * q;
    std::fill(part.mean.begin(), part.mean.end(), 0.0);
    for (int i = 0; i < n; ++i) {
      z[i] = probe_sign(seed, begin + static_cast<std::int64_t>(q), i);
      part.mean[g.component_of(i)] += z[i];
    }
    for (int c = 0; c < C; ++c) part.mean[c] /= g.member_count(c);
    for (int i = 0; i < n; ++i)
      if (a.index[i] >= 0)
        part.b[static_cast<std::size_t>(a.index[i]) * K + q] = z[i] - part.mean[g.component_of(i)];
  }
  cg_outcome outcomes[jacobi_cg::block_width];
  part.cg.solve(part.b.data(), part.x.data(), static_cast<int>(K), tolerance,
                jacobi_cg::iteration_limit(a), outcomes);
  part.node_x.resize(static_cast<std::size_t>(n));
  part.u.resize(static_cast<std::size_t>(n));
  part.t.resize(static_cast<std::size_t>(n));
  part.mz.resize(static_cast<std::size_t>(n));
  std::vector<double> trace(static_cast<std::size_t>(C));
  for (std::size_t q = 0; q < K; ++q) {
    part.iterations += outcomes[q].iterations;
    if (!outcomes[q].converged) {
      ++part.unconverged;
      continue;
    }
    const double* z = part.z.data() + static_cast<std::size_t>(n) * q;
    // L+ z: the grounded solution shifted to mean 0 in each component.
    std::fill(part.mean.begin(), part.mean.end(), 0.0);
    for (int i = 0; i < n; ++i) {
      const int u = a.index[i];
      part.node_x[i] = u < 0 ? 0.0 : part.x[static_cast<std::size_t>(u) * K + q];
      part.mean[g.component_of(i)] += part.node_x[i];
    }
    for (int c = 0; c < C; ++c) part.mean[c] /= g.member_count(c);
    // M z = u + t + D^-1 A t, with u = D^-1 z and t = D^-1 A u.
    for (int i = 0; i < n; ++i) part.u[i] = s.degree[i] > 0 ? z[i] / s.degree[i] : 0.0;
    s.walk(part.u.data(), part.t.data());
    s.walk(part.t.data(), part.mz.data());
    std::fill(trace.begin(), trace.end(), 0.0);
    for (int i = 0; i < n; ++i) {
      const int c = g.component_of(i);
      if (g.member_count(c) < 2) continue;
      const double lz = part.node_x[i] - part.mean[c];
      const double e = z[i] * (lz - (part.u[i] + part.t[i] + part.mz[i]));
      part.e1[i] += e;
      part.e2[i] += e * e;
      trace[c] += e;
    }
    for (int c = 0; c < C; ++c) {
      part.t1[c] += trace[c];
      part.t2[c] += trace[c] * trace[c];
    }
  }
}

// The diagonal of L+ exactly, one solve per node (L x = e_i less the
// component's mean, x shifted to mean 0), where that takes no more solves
// than the probes would: per node its entry, NaN where the solve did not
// converge.
std::vector<double> exact_diagonal(const estimate_system& s, double tolerance, int threads,
                                   std::int64_t& iterations) {
  const tie_graph& g = s.g;
  const grounded_laplacian& a = s.a;
  const int n = g.nodes();
  std::vector<double> diagonal(static_cast<std::size_t>(n), 0.0);
  struct part_type {
    explicit part_type(const grounded_laplacian& lap) : cg(lap) {}
    jacobi_cg cg;
    std::vector<double> b, x, value;
    std::int64_t iterations = 0;
  };
  parallel_chunks(
      chunk_plan(static_cast<std::size_t>(n), probe_chunk), threads,
      [&] { return part_type(a); },
      [&](std::size_t begin, std::size_t end, part_type& part) {
        const std::size_t K = end - begin, m = static_cast<std::size_t>(a.size);
        part.b.assign(m * K, 0.0);
        part.x.assign(m * K, 0.0);
        part.value.assign(K, 0.0);
        part.iterations = 0;
        for (std::size_t q = 0; q < K; ++q) {
          const int node = static_cast<int>(begin + q), c = g.component_of(node);
          const int* members = g.members(c);
          for (int k = 0; k < g.member_count(c); ++k) {
            const int u = a.index[members[k]];
            if (u >= 0)
              part.b[static_cast<std::size_t>(u) * K + q] =
                  (members[k] == node) - 1.0 / g.member_count(c);
          }
        }
        cg_outcome outcomes[jacobi_cg::block_width];
        part.cg.solve(part.b.data(), part.x.data(), static_cast<int>(K), tolerance,
                      jacobi_cg::iteration_limit(a), outcomes);
        for (std::size_t q = 0; q < K; ++q) {
          part.iterations += outcomes[q].iterations;
          const int node = static_cast<int>(begin + q), c = g.component_of(node);
          if (g.member_count(c) < 2) continue;
          if (!outcomes[q].converged) {
            part.value[q] = std::nan("");
            continue;
          }
          const int* members = g.members(c);
          double mean = 0;
          for (int k = 0; k < g.member_count(c); ++k) {
            const int u = a.index[members[k]];
            if (u >= 0) mean += part.x[static_cast<std::size_t>(u) * K + q];
          }
          mean /= g.member_count(c);
          const int u = a.index[node];
          part.value[q] = (u < 0 ? 0.0 : part.x[static_cast<std::size_t>(u) * K + q]) - mean;
        }
      },
      [&](std::size_t chunk, const part_type& part) {
        const std::size_t begin = chunk * probe_chunk;
        for (std::size_t q = 0; q < part.value.size(); ++q) diagonal[begin + q] = part.value[q];
        iterations += part.iterations;
      });
  return diagonal;
}

}  // namespace

resistance_sums_estimate_result estimate_resistance_sums(
    const sparse_network& net, const resistance_sums_estimate_options& options) {
  const auto refuse = [](const std::string& what) {
    throw std::invalid_argument("estimate_resistance_sums: " + what);
  };
  if (!(options.accuracy > 0 && options.accuracy < 1)) refuse("accuracy must lie between 0 and 1");
  if (options.max_probes < first_round) refuse("max_probes must be at least 32");
  if (!(options.solve.tolerance > 0 && options.solve.tolerance < 1))
    refuse("tolerance must lie between 0 and 1");
  const merged_ties ties = merge_ties(net);
  const tie_graph& g = ties.graph;
  const grounded_laplacian a = ground_laplacian(g);
  const estimate_system s(g, a);
  const int n = g.nodes(), C = g.components();
  resistance_sums_estimate_result out;
  out.resistance_sum.assign(static_cast<std::size_t>(n), 0.0);
  out.resistance_sum_half_width = out.kirchhoff_index = out.kirchhoff_index_half_width =
      out.resistance_sum;
  out.met = true;
  if (a.size == 0) return out;

  std::vector<double> e1(static_cast<std::size_t>(n), 0.0), e2(e1), t1(static_cast<std::size_t>(C), 0.0),
      t2(t1), trace(t1), trace_half(t1);
  // The nodes' intervals hold together: each at the level 1 - 0.05 / nodes
  // (Bonferroni), so that all of them cover their sums at 95%.
  int partnered = 0;
  for (int i = 0; i < n; ++i) partnered += g.member_count(g.component_of(i)) > 1;
  const double z_nodes = two_sided_quantile(0.05 / std::max(1, partnered));
  std::int64_t done = 0;
  for (std::int64_t goal = first_round;;) {
    if (goal >= n) {
      // As many probes as nodes: one solve per node gives the exact values.
      const std::vector<double> diagonal =
          exact_diagonal(s, options.solve.tolerance, options.solve.threads, out.cg_iterations);
      std::fill(trace.begin(), trace.end(), 0.0);
      for (int i = 0; i < n; ++i) trace[g.component_of(i)] += diagonal[i];
      bool sound = true;
      for (int i = 0; i < n; ++i) {
        const int c = g.component_of(i);
        const double size = g.member_count(c);
        if (size < 2) continue;
        out.kirchhoff_index[i] = size * trace[c];
        out.resistance_sum[i] = size * diagonal[i] + trace[c];
        out.kirchhoff_index_half_width[i] = out.resistance_sum_half_width[i] = 0;
        sound = sound && std::isfinite(out.resistance_sum[i]);
      }
      out.probes = static_cast<int>(done) + n;
      out.exact = true;
      out.met = sound;
      if (!sound) ++out.unconverged;
      break;
    }
    parallel_chunks(
        chunk_plan(static_cast<std::size_t>(goal - done), probe_chunk), options.solve.threads,
        [&] { return probe_partial(s); },
        [&](std::size_t begin, std::size_t end, probe_partial& part) {
          run_probes(s, options.seed, done + static_cast<std::int64_t>(begin),
                     done + static_cast<std::int64_t>(end), options.solve.tolerance, part);
        },
        [&](std::size_t, const probe_partial& part) {
          for (int i = 0; i < n; ++i) {
            e1[i] += part.e1[i];
            e2[i] += part.e2[i];
          }
          for (int c = 0; c < C; ++c) {
            t1[c] += part.t1[c];
            t2[c] += part.t2[c];
          }
          out.cg_iterations += part.iterations;
          out.unconverged += part.unconverged;
        });
    done = goal;
    out.probes = static_cast<int>(done);
    if (out.unconverged > 0) break;
    const double N = static_cast<double>(done);
    // The standard error of a mean of N samples with sums s1 and s2.
    const auto standard_error = [N](double s1, double s2) {
      return std::sqrt(std::max(0.0, (s2 - s1 * s1 / N) / (N - 1)) / N);
    };
    std::fill(trace.begin(), trace.end(), 0.0);
    for (int i = 0; i < n; ++i) trace[g.component_of(i)] += s.m_diagonal[i];
    for (int c = 0; c < C; ++c) {
      trace[c] += t1[c] / N;
      trace_half[c] = z95 * standard_error(t1[c], t2[c]);
    }
    // The worst ratio of a half-width to the one asked for: half-widths
    // shrink as 1 / sqrt(probes), which sizes the next round.
    double worst = 0;
    for (int i = 0; i < n; ++i) {
      const int c = g.component_of(i);
      const double size = g.member_count(c);
      if (size < 2) continue;
      const double diagonal = s.m_diagonal[i] + e1[i] / N;
      out.kirchhoff_index[i] = size * trace[c];
      out.kirchhoff_index_half_width[i] = size * trace_half[c];
      out.resistance_sum[i] = size * diagonal + trace[c];
      // The two estimates share their probes; their half-widths add up to
      // at least the sum's.
      out.resistance_sum_half_width[i] =
          z_nodes * size * standard_error(e1[i], e2[i]) + trace_half[c] * z_nodes / z95;
      const auto ratio = [&](double half, double value) {
        return value > 0 ? half / (options.accuracy * value) : INFINITY;
      };
      worst = std::max(worst, ratio(out.kirchhoff_index_half_width[i], out.kirchhoff_index[i]));
      if (options.per_node)
        worst = std::max(worst, ratio(out.resistance_sum_half_width[i], out.resistance_sum[i]));
    }
    out.met = worst <= 1;
    if (out.met || done >= options.max_probes) break;
    // A tenth more than the ratio predicts, at least one chunk more, at most
    // four times as many; whole chunks.
    const double predicted = std::ceil(1.1 * N * worst * worst);
    std::int64_t next = static_cast<std::int64_t>(
        std::min<double>(std::max<double>(predicted, N + probe_chunk), 4 * N));
    next = (next + probe_chunk - 1) / probe_chunk * probe_chunk;
    goal = predicted >= n ? n : std::min<std::int64_t>(next, options.max_probes);
  }
  if (out.unconverged > 0 && !out.exact) {
    out.met = false;
    for (int i = 0; i < n; ++i)
      if (g.member_count(g.component_of(i)) > 1)
        out.resistance_sum[i] = out.resistance_sum_half_width[i] = out.kirchhoff_index[i] =
            out.kirchhoff_index_half_width[i] = std::nan("");
  }
  return out;
}

}  // namespace tarnwick
