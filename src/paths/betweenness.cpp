// Geodesic betweenness over either layout: the single-source tables, and
// the sums over all sources or a list of them by backward accumulation.
#include <algorithm>
#include <cmath>
#include <vector>

#include "core/threads.h"
#include "paths/geodesic_counts.h"
#include "paths/kernels.h"
#include "paths/network.h"
#include "paths/search.h"

namespace tarnwick {
namespace paths {
namespace {

// Sums over all destinations of one source. For each destination t the
// share of tie x is T(x, t) / sigma(t) / q(t), with T(x, t) =
// count(tail) * paths(head -> t) over the predecessor relation. Summed
// backwards over the processing order, destination by destination, as
// dependencies D(v) = f(v) + sum of D over v's successors with
// f(t) = 1 / sigma(t) / q(t): the tie into b from u then gets count(u) * D(b).
//
// A destination with 1/q not finite (q = 0) makes every share of the pair
// infinite or NaN; such pairs are summed tie by tie as defined, from the
// explicit T(x, t).
class accumulator {
 public:
  explicit accumulator(const network& g) : g_(g), acc_(g.n, 0.0), P_(g.n, 0.0) {}

  void add_source(const geodesic_counts& c, const double* dist, int source, int k,
                  double* tie_sums, double* node_sums) {
    const int size = static_cast<int>(c.order.size());
    bad_.clear();
    for (int idx = size - 1; idx >= 0; --idx) {
      const int b = c.order[idx];
      const double sigma = c.count[b] == 0 ? 1.0 : c.count[b];
      const double q = k * dist[b] + (1.0 - k);
      double f = 0;
      if (std::isfinite(1.0 / q))
        f = 1.0 / sigma / q;
      else
        bad_.push_back(idx);
      const double Db = f + acc_[b];
      acc_[b] = 0;
      // A node without shortest paths passes count 0 to every predecessor,
      // so they all have count 0 too and add nothing.
      if (c.count[b] == 0) continue;
      for (int p = c.pred_start[idx]; p < c.pred_start[idx + 1]; ++p) {
        const int u = c.pred_tail[p];
        const double share = c.count[u] * Db;
        tie_sums[c.pred_tie[p]] += share;
        if (u != source) node_sums[u] += share;
        acc_[u] += Db;
      }
    }
    acc_[source] = 0;
    for (int idx : bad_) add_pair_directly(c, dist, source, k, idx, tie_sums, node_sums);
  }

 private:
  void add_pair_directly(const geodesic_counts& c, const double* dist, int source, int k,
                         int idx_t, double* tie_sums, double* node_sums) {
    const int t = c.order[idx_t];
    const double sigma = c.count[t] == 0 ? 1.0 : c.count[t];
    const double q = k * dist[t] + (1.0 - k);
    // Pairs at distance 0 under inverse-distance weighting alone need the
    // per-tie table: it is made the first time one turns up.
    if (T_.size() != g_.ties) T_.assign(g_.ties, 0.0);
    P_[t] = 1;
    for (int idx = idx_t; idx >= 0; --idx) {
      const int b = c.order[idx];
      if (P_[b] == 0) continue;
      for (int p = c.pred_start[idx]; p < c.pred_start[idx + 1]; ++p) {
        const int u = c.pred_tail[p];
        P_[u] += P_[b];
        T_[c.pred_tie[p]] = c.count[u] * P_[b];
      }
    }
    for (std::size_t x = 0; x < g_.ties; ++x) {
      const double share = T_[x] / sigma / q;
      tie_sums[x] += share;
      const int tail = g_.tail_of(x);
      if (tail != source && tail != t) node_sums[tail] += share;
    }
    for (int idx = idx_t; idx >= 0; --idx) {
      P_[c.order[idx]] = 0;
      for (int p = c.pred_start[idx]; p < c.pred_start[idx + 1]; ++p) T_[c.pred_tie[p]] = 0;
    }
    P_[source] = 0;
  }

  const network& g_;
  // acc(v): the sum of D over v's successors so far; P and T: scratch of
  // the tie-by-tie pairs, all zero between uses (T empty until needed).
  std::vector<double> acc_, P_, T_;
  std::vector<int> bad_;
};

// Sources per chunk of the sums: fixed by the network's size alone, so
// that the sums are added in the same order on any number of threads. An
// edge list's chunks are small (4 sources), so that a call over a few
// hundred sources keeps 15 threads busy to its end; merging a chunk (one
// addition per tie and node) costs about what one source's accumulation
// does, and runs on the calling thread beside the workers. A sociomatrix's
// partial sums have n^2 entries, so its chunks grow with n to keep the
// merges a small share of the work.
std::size_t source_chunk(const network& g) {
  const std::size_t n = static_cast<std::size_t>(g.n);
  return g.tails ? 4 : std::max<std::size_t>(16, n / 32);
}

// One partial buffer of the sums: the sums of one chunk of sources and the
// scratch that computes them.
struct geodesic_partial {
  explicit geodesic_partial(const network& g)
      : ws(g), acc(g), tie_sums(g.ties), node_sums(g.n) {}
  source_workspace ws;
  accumulator acc;
  std::vector<double> tie_sums, node_sums;
  double N = 0;
};

// The sums over sources[0, count) (`sources` null: every node in
// increasing order): tie_sums (g.ties) and node_sums (n) raw; returns the
// normaliser N, the sum of normaliser_term(q) over their pairs. The two
// layouts differ in that term only. Each chunk of sources sums from zero
// into its own buffer; the buffers are added into the totals in chunk
// order.
template <class NormaliserTerm>
double geodesic_source_sums(const network& g, int k, NormaliserTerm normaliser_term,
                            const int* sources, int count, double* tie_sums, double* node_sums,
                            int threads) {
  const int n = g.n;
  std::fill(tie_sums, tie_sums + g.ties, 0.0);
  std::fill(node_sums, node_sums + n, 0.0);
  double N = 0;
  parallel_chunks(
      chunk_plan{static_cast<std::size_t>(count), source_chunk(g)}, threads,
      [&] { return geodesic_partial(g); },
      [&](std::size_t begin, std::size_t end, geodesic_partial& p) {
        std::fill(p.tie_sums.begin(), p.tie_sums.end(), 0.0);
        std::fill(p.node_sums.begin(), p.node_sums.end(), 0.0);
        p.N = 0;
        for_each_source(g, p.ws, sources, static_cast<int>(begin), static_cast<int>(end),
                        [&](int s, const source_workspace& w) {
                          for (int t = 0; t < n; ++t)
                            if (t != s) p.N += normaliser_term(k * w.dist[t] + (1.0 - k));
                          p.acc.add_source(w.counts, w.dist.data(), s, k, p.tie_sums.data(),
                                           p.node_sums.data());
                        });
      },
      [&](std::size_t, const geodesic_partial& p) {
        for (std::size_t x = 0; x < g.ties; ++x) tie_sums[x] += p.tie_sums[x];
        for (int v = 0; v < n; ++v) node_sums[v] += p.node_sums[v];
        N += p.N;
      });
  return N;
}

// The all-sources sums: tie_sums normalised by N, node_sums raw.
template <class NormaliserTerm>
void geodesic_sums(const network& g, int k, NormaliserTerm normaliser_term, double* tie_sums,
                   double* node_sums, int threads) {
  const double N = geodesic_source_sums(g, k, normaliser_term, nullptr, g.n, tie_sums,
                                        node_sums, threads);
  for (std::size_t x = 0; x < g.ties; ++x) tie_sums[x] /= N;
}

double edge_term(double q) { return 1.0 / q; }
double socio_term(double q) { return q; }

}  // namespace

void betweenness_geodesic_single(const int* edges, const double* weights, double* table,
                                 double* dist, int n, int E, int source, int target,
                                 path_tolerance tolerance) {
  if (n <= 0) return;
  const network g = network::from_edges(edges, weights, n, E, tolerance);
  search_scratch search;
  geodesic_counts c;
  geodesic_table(g, source, target, table, dist, search, c);
}

void betweenness_geodesic_single_socio(const double* socio, double* table, double* dist, int n,
                                       int source, path_tolerance tolerance) {
  if (n <= 0) return;
  const network g = network::from_socio(socio, n, tolerance);
  search_scratch search;
  geodesic_counts c;
  geodesic_table(g, source, n, table, dist, search, c);
}

void betweenness_geodesic_full(const int* edges, const double* weights,
                               double* edge_betweenness, double* node_betweenness, int n, int E,
                               int k, path_tolerance tolerance, int threads) {
  if (n <= 0) return;
  const network g = network::from_edges(edges, weights, n, E, tolerance);
  geodesic_sums(g, k, edge_term, edge_betweenness, node_betweenness, threads);
}

void betweenness_geodesic_full_socio(const double* socio, double* tie_betweenness,
                                     double* node_betweenness, int n, int k,
                                     path_tolerance tolerance, int threads) {
  if (n <= 0) return;
  const network g = network::from_socio(socio, n, tolerance);
  geodesic_sums(g, k, socio_term, tie_betweenness, node_betweenness, threads);
}

double betweenness_geodesic_sources(const int* edges, const double* weights,
                                    double* edge_sums, double* node_sums, int n, int E, int k,
                                    const int* sources, int count, path_tolerance tolerance,
                                    int threads) {
  if (n <= 0) return 0;
  const network g = network::from_edges(edges, weights, n, E, tolerance);
  return geodesic_source_sums(g, k, edge_term, sources, count, edge_sums, node_sums, threads);
}

double betweenness_geodesic_sources_socio(const double* socio, double* tie_sums,
                                          double* node_sums, int n, int k, const int* sources,
                                          int count, path_tolerance tolerance, int threads) {
  if (n <= 0) return 0;
  const network g = network::from_socio(socio, n, tolerance);
  return geodesic_source_sums(g, k, socio_term, sources, count, tie_sums, node_sums, threads);
}

}  // namespace paths
}  // namespace tarnwick
